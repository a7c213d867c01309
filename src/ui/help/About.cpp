/*
 * Builds the about dialog: a panel with a picture and the product text, a line on the program's
 * purpose, a calendar, and a row of OK, Cancel and Help buttons, all stacked at a fixed size. The
 * constructor builds and lays out the widgets once. showEvent runs at every showing: it sets the
 * calendar to the clock's date and restyles the two labels from the global main colours, so
 * colours changed between showings take effect. A double-click on the product text opens the web
 * page in the desktop's browser.
 */
#include "ui/help/About.h"

#include "core/media/IconCache.h"
#include "core/state/Clock.h"
#include "core/state/Globals.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/DoubleClick.h"
#include "ui/common/Frame.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

const QString TAbout1::kWebPage = QStringLiteral("https://varnadesk.org");

// The fixed-size hint goes with the layout's SetFixedSize below, so the window takes its layout's
// size and cannot be resized.
TAbout1::TAbout1(Frame& frame, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_frame(frame)
    , m_product(new QLabel(QStringLiteral("A Varnadesk\nVersion 3.1\nCopyright the Varnadesk developers. "
                                          "Double-click here to visit our web page.")))
    , m_purpose(new QLabel(QStringLiteral("Varnadesk organizes Names and Addresses, Schedules, and Clip Notes.")))
    , m_calendar(new QCalendarWidget)
{
    setObjectName(QStringLiteral("TAbout1"));
    setWindowTitle(QStringLiteral("About A Varnadesk"));
    m_product->setObjectName(QStringLiteral("ProductText"));
    m_purpose->setObjectName(QStringLiteral("PurposeText"));
    m_purpose->setWordWrap(true);
    m_calendar->setObjectName(QStringLiteral("Calendar1"));
    m_calendar->setFirstDayOfWeek(Qt::Sunday);
    onDoubleClick(m_product, [this] { ProductTextDblClick(); });

    auto* picture = new QLabel;
    // The book image is drawn at 16 by 16 and then scaled to 48 by 48, so the picture shows the
    // small icon enlarged.
    picture->setPixmap(IconCache().image(IconCache::BookImage).pixmap(16, 16).scaled(48, 48));
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(picture);
    panelLayout->addWidget(m_product, 1);

    QPushButton* ok = dialogButton("OKBtn", QStringLiteral("OK"), QStringLiteral("Close About Window"));
    QPushButton* cancel = dialogButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close About Window"));
    QPushButton* help = dialogButton("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help for About Window"));
    // OK and Cancel both only close the box; making OK the default lets Enter close it too.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { m_frame.ShowHelp(QStringLiteral("about_a_varnadesk.htm")); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addWidget(m_purpose);
    layout->addWidget(m_calendar);
    layout->addLayout(dialogButtonRow({ok, cancel, help}));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TAbout1::showEvent(QShowEvent* event)
{
    m_calendar->setSelectedDate(Clock::now().date());
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    const TGlobals& g = globals();
    // The gradient uses %1 at stops 0 and 1, so it runs from MainColorStart at the top, through
    // MainColorEnd halfway down, and back to MainColorStart at the bottom.
    const QString text = QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.5 %2, "
                                        "stop:1 %1); color: %3;")
                             .arg(colorFromValue(g.MainColorStart).name(), colorFromValue(g.MainColorEnd).name(),
                                  colorFromValue(g.MainTextColor).name());
    m_product->setStyleSheet(text);
    m_purpose->setStyleSheet(text);
    m_calendar->setStyleSheet(QStringLiteral("QCalendarWidget QWidget { background-color: #808080; color: black; }"));
    // The button is found by the object name handed to dialogButton in the constructor.
    findChild<QPushButton*>(QStringLiteral("OKBtn"))->setFocus();
    QDialog::showEvent(event);
}

void TAbout1::ProductTextDblClick()
{
    // Opening the page can take a moment. Override cursors stack, so each setOverrideCursor must
    // be matched by exactly one restore.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QDesktopServices::openUrl(QUrl(kWebPage));
    QApplication::restoreOverrideCursor();
}
