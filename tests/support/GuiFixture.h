#pragma once

#include "FrameWindows.h"
#include "TestFolder.h"

#include <QString>

#include <memory>

class QWidget;
class TAddrBook1;

// What every window test starts from: a program folder with a fresh database, TGlobals at their start
// values, the message boxes, choosers, modal dialogs, print dialog and desktop notifications scripted, a fixed clock
// and the en_US locale. At the end every window is closed and the folder removed.
class GuiFixture
{
public:
    explicit GuiFixture(const QString& password = {});
    ~GuiFixture();

    TestFolder folder;

    // The main window, created and shown at the first call: the show sequence runs on the folder.
    TAddrBook1& mainWindow();

    // Clicks the button named NAME inside ROOT; fails the test when it is missing or disabled.
    static void click(QWidget* root, const QString& name);
    // Triggers the menu or toolbar action named NAME inside ROOT.
    static void trigger(QWidget* root, const QString& name);

private:
    std::unique_ptr<TAddrBook1> m_main;
};

// Types TEXT into the line field named NAME inside ROOT as the user would, replacing what it shows.
void typeInto(QWidget* root, const QString& name, const QString& text);
