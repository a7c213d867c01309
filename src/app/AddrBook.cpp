/*
 * Builds the main window around a named MDI area as its central widget, with a title and a
 * starting size.
 */
#include "app/AddrBook.h"

#include <QMdiArea>

TAddrBook1::TAddrBook1(QWidget* parent)
    : QMainWindow(parent)
    , m_mdiArea(new QMdiArea(this))
{
    setObjectName(QStringLiteral("TAddrBook1"));
    setWindowTitle(QStringLiteral("A Varnadesk"));
    m_mdiArea->setObjectName(QStringLiteral("MDIArea"));
    setCentralWidget(m_mdiArea);
    resize(800, 605);
}
