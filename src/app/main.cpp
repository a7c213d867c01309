// Varnadesk, a desktop organiser: names and addresses, schedules, clip notes and one's own records.

#include "ui/common/AppIcon.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/LoadForm.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("A Varnadesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("A Varnadesk"));
    QApplication::setWindowIcon(applicationIcon());
    // On Wayland the desktop ties the window to its menu entry, and so to the entry's icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.varnadesk.Varnadesk"));
    auto* splash = new TLoadForm1;
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    TAddrBook1 mainWindow;
    mainWindow.setSplash(splash);
    mainWindow.show();
    return QApplication::exec();
}
