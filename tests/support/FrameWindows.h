#pragma once

#include "core/navigation/NavigationModel.h"

#include <QString>
#include <QTreeView>
#include <QWidget>

// Reaching the windows and parts of the main window as a script would: by the object names the program gives them.

// The window of MAIN whose object name is its class name, as the program names its windows: the newest when a
// closed one has not yet gone; nullptr when there is none.
template <class Window> Window* windowOf(const QWidget& main)
{
    const QList<Window*> found = main.findChildren<Window*>(QString::fromLatin1(Window::staticMetaObject.className()));
    return found.isEmpty() ? nullptr : found.last();
}

// The part of MAIN named NAME.
template <class Part> Part* childOf(const QWidget& main, const char* name)
{
    return main.findChild<Part*>(QString::fromLatin1(name));
}

// The nodes of the tree named TREE: "TreeView1" the address books, "TreeView2" the schedules, "TreeView3" the notes.
inline NavigationModel* treeOf(const QWidget& main, const char* tree)
{
    const auto* view = childOf<QTreeView>(main, tree);
    return view ? qobject_cast<NavigationModel*>(view->model()) : nullptr;
}
