// Varnadesk, a desktop organiser: names and addresses, schedules, clip notes and one's own records.

#include "app/AddrBook.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("A Varnadesk"));
    TAddrBook1 mainWindow;
    mainWindow.show();
    return QApplication::exec();
}
