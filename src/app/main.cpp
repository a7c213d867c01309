// Varnadesk, a desktop organiser: names and addresses, schedules, clip notes and one's own records.

#include "DatabaseSetup.h"
#include "core/state/ProgramFolder.h"
#include "ui/common/AppIcon.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/LoadForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>

namespace {

// Gives a folder of the user's or one named on the command line the empty database it lacks, made by the setup
// tool's own code. Returns an error text, empty when the start can go on.
QString prepareProgramFolder(const StartFolder& start)
{
    overrideProgramFolder(start.folder);
    if (!start.laidDownAtStart || QFileInfo::exists(databasePathIn(start.folder))) {
        return {};
    }
    if (!QDir().mkpath(start.folder)) {
        return QStringLiteral("The folder %1 cannot be made.").arg(start.folder);
    }
    return createDatabase(start.folder);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("A Varnadesk"));
    QApplication::setApplicationDisplayName(QStringLiteral("A Varnadesk"));
    QApplication::setWindowIcon(applicationIcon());
    // On Wayland the desktop ties the window to its menu entry, and so to the entry's icon, by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.varnadesk.Varnadesk"));
    const StartFolder start =
        chooseStartFolder(QCoreApplication::arguments(), programFolderOf(QCoreApplication::applicationFilePath()));
    if (!start.error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(start.error)); // a mistake on the command line is told there
        return 2;
    }
    const QString problem = prepareProgramFolder(start);
    if (!problem.isEmpty()) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), problem);
        return 1;
    }
    auto* splash = new TLoadForm1;
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    TAddrBook1 mainWindow;
    mainWindow.setSplash(splash);
    mainWindow.show();
    return QApplication::exec();
}
