#pragma once

#include <Qt>

class QMenu;

// The flags of a window of the main window's own (a record window, the e-mail, the help, the picture): the
// window manager keeps it above the main window, and only above it, with the usual title bar buttons. A plain
// top-level window falls behind the main window at the next click there; one that stays on top covers every
// other program.
inline constexpr Qt::WindowFlags kChildWindowFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                                     Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;

// A child window of the main window that brings its own "&Edit" menu: while it is active that menu
// takes the place of the main window's.
class HasEditMenu
{
public:
    virtual ~HasEditMenu() = default;
    virtual QMenu* editMenu() const = 0;
};
