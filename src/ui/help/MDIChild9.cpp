/*
 * Shows the help pages in a child window with back, forward, home and find buttons, and a hidden
 * panel of topics with a typed index. HelpBrowser reads each local page through HelpPages::find,
 * and puts a short notice in place of an HTML page that is not found. The page to show is kept in
 * globals().HelpPagePath. The window navigates there when shown, and again on activation, or after
 * home or a topic calls Frame::ShowHelp, whenever that path differs from the one it last served.
 * The window's place and size go to the globals on closing and come back, kept within ranges, on
 * the next showing.
 */
#include "ui/help/MDIChild9.h"

#include "core/help/HelpPages.h"
#include "core/state/ColorRoles.h"
#include "core/state/Globals.h"
#include "core/state/ProgramFolder.h"
#include "ui/common/ChildWindow.h"
#include "ui/common/Frame.h"
#include "ui/common/NamedControl.h"
#include "ui/common/Prompts.h"
#include "ui/common/StandardIcons.h"
#include "ui/common/WindowPlace.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A topic of the list: its caption, and the page that a double-click asks Frame::ShowHelp for.
// Several captions share one page.
struct Topic
{
    const char* caption;
    const char* page;
};

// The topics are in caption order. The index selects the first caption that begins with the typed
// text, so typing "creating" selects "Creating and Using Name and Address Books".
const Topic kTopics[] = {
    {"About A Varnadesk", "about_a_varnadesk.htm"},
    {"Creating and Using Name and Address Books", "creating_and_maintaining_addrBooks.htm"},
    {"Creating and Using Schedules", "creating_schedules.htm"},
    {"Creating and Using Clip Board Notes", "creating_and_using_clip_board_in.htm"},
    {"Creating and Using Form Letters", "printing_name_and_address_form_l.htm"},
    {"Entering and Changing Names and Addresses", "entering_and_maintaining_names_a.htm"},
    {"Entering Personal / Medical Information", "personal_information_maintainanc.htm"},
    {"Entering Schedule Information", "creating_schedule_details.htm"},
    {"Entering Clip Board Notes", "creating_and_using_clip_board_in.htm"},
    {"Printing Form Letters", "printing_name_and_address_form_l.htm"},
    {"Printing Labels", "printing_name_and_address_labels.htm"},
    {"Printing Names and Addresses", "name_and_address_reports.htm"},
    {"Printing Schedules", "printing_schedules.htm"},
    {"Saving and Using EMail Addresses", "e-mail address list.htm"},
    {"Selecting Current Name and Address Book", "select_current_address_book.htm"},
    {"Sending and Receiving EMail", "sending_and_receiving_email.htm"},
    {"Setting Up Label Options", "printing_name_and_address_labels.htm"},
    {"Setting Program Colors", "set_varnadesk_colors.htm"},
    {"Setting Program Options", "set_varnadesk_optns.htm"},
};

// The page is stored in the list item's user data, apart from the caption the item shows.
constexpr int kPageRole = Qt::UserRole;

// Gives VALUE if it lies in 1..HIGHEST, else REPLACEMENT: corrected(1500, 1000, 100) and
// corrected(0, 1000, 100) both give 100, while corrected(500, 1000, 100) gives 500.
int corrected(int value, int highest, int replacement)
{
    return value < 1 || value > highest ? replacement : value;
}

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    // Links of every kind are followed inside the browser, through setSource and so loadResource,
    // rather than handed to the desktop.
    setOpenLinks(true);
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name)
{
    if (!name.isLocalFile()) {
        return QTextBrowser::loadResource(type, name);
    }
    // The folder and the file name asked for go to HelpPages::find, which gives the path to read
    // or an empty string.
    const QFileInfo asked(name.toLocalFile());
    const QString found = HelpPages::find(asked.absolutePath(), asked.fileName());
    QFile file(found);
    if (!found.isEmpty() && file.open(QIODevice::ReadOnly)) {
        return file.readAll();
    }
    // A picture or other resource that cannot be read is left out. Only a page gets the notice
    // below, with its file name escaped so that it shows as text.
    if (type != QTextDocument::HtmlResource) {
        return {};
    }
    return QStringLiteral("<html><body><h2>Page not found</h2><p>There is no help page %1.</p></body></html>")
        .arg(asked.fileName().toHtmlEscaped());
}

TMDIChild9::TMDIChild9(Frame& frame, QWidget* parent)
    : QWidget(parent, kChildWindowFlags)
    , m_frame(frame)
    , m_browser(new HelpBrowser)
    , m_panel(new QWidget)
    , m_topics(new QListWidget)
    , m_index(new QComboBox)
    , m_find(new QToolButton)
{
    setObjectName(QStringLiteral("TMDIChild9"));
    // The window is deleted on closing, so whatever must outlast it is written to the globals in
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    // Every change of page, whether by a link, by back or forward, or by navigate, updates the
    // page shown and the caption.
    connect(m_browser, &QTextBrowser::sourceChanged, this, &TMDIChild9::WebBrowser1NavigateComplete);

    const auto button = [this](const char* name, QStyle::StandardPixmap icon, const QString& hint) {
        auto* made = namedControl<QToolButton>(name, hint);
        made->setIcon(standardIcon(icon));
        return made;
    };
    QToolButton* back = button("BackBtn", QStyle::SP_ArrowBack, QStringLiteral("Go Back One Page"));
    QToolButton* forward = button("ForwardBtn", QStyle::SP_ArrowForward, QStringLiteral("Go Forward One Page"));
    QToolButton* home = button("HomeBtn", QStyle::SP_DirHomeIcon, QStringLiteral("Go to Home Page"));
    // The find button is made apart from the others because FindBtnClick swaps its icon.
    m_find->setObjectName(QStringLiteral("FindBtn"));
    m_find->setToolTip(QStringLiteral("Search the Internet"));
    m_find->setIcon(standardIcon(QStyle::SP_FileDialogContentsView));
    connect(back, &QToolButton::clicked, this, &TMDIChild9::BackBtnClick);
    connect(forward, &QToolButton::clicked, this, &TMDIChild9::ForwardBtnClick);
    connect(home, &QToolButton::clicked, this, &TMDIChild9::HomeBtnClick);
    connect(m_find, &QToolButton::clicked, this, &TMDIChild9::FindBtnClick);

    m_topics->setObjectName(QStringLiteral("ListBox1"));
    for (const Topic& topic : kTopics) {
        auto* item = new QListWidgetItem(QString::fromLatin1(topic.caption));
        item->setData(kPageRole, QString::fromLatin1(topic.page));
        item->setToolTip(item->text());
        m_topics->addItem(item);
    }
    connect(m_topics, &QListWidget::itemDoubleClicked, this, &TMDIChild9::ListBox1DblClick);
    m_index->setObjectName(QStringLiteral("ComboBox1"));
    m_index->setEditable(true);
    // Editing the text selects a topic as each letter is typed; Enter adds the typed text at the
    // bottom of the combo's list.
    m_index->setInsertPolicy(QComboBox::InsertAtBottom);
    connect(m_index, &QComboBox::editTextChanged, this, &TMDIChild9::ComboBox1Change);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(m_panel);
    panelLayout->addWidget(m_index);
    panelLayout->addWidget(m_topics);
    // Wide enough for the longest topic, so that every name shows whole.
    m_topics->setMinimumWidth(m_topics->sizeHintForColumn(0) + 2 * m_topics->frameWidth() +
                              style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 8);
    // The panel starts hidden; the find button shows and hides it.
    m_panel->hide();
    // Escape closes the help as it closes a dialog; an open list of the index takes the key first.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);

    auto* bar = new QHBoxLayout;
    bar->addStretch();
    for (QToolButton* each : {back, forward, home, m_find}) {
        bar->addWidget(each);
    }
    auto* body = new QHBoxLayout;
    body->addWidget(m_panel);
    body->addWidget(m_browser, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(bar);
    layout->addLayout(body, 1);
}

void TMDIChild9::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Coming back from the task bar is no new showing: the page, the place and the topics stay as they were.
    if (event->spontaneous()) {
        return;
    }
    TGlobals& g = globals();
    navigate(g.HelpPagePath);
    showTitle();
    // A place or size out of range falls back to a default: a HelpLeft of 1200 becomes 100, and a
    // HelpWidth of 0 becomes 250.
    g.HelpLeft = corrected(g.HelpLeft, 1000, 100);
    g.HelpTop = corrected(g.HelpTop, 1000, 100);
    g.HelpHeight = corrected(g.HelpHeight, 2000, 250);
    g.HelpWidth = corrected(g.HelpWidth, 2000, 250);
    WindowPlace::placeOnScreen(this, QRect(g.HelpLeft, g.HelpTop, g.HelpWidth, g.HelpHeight));
    // Set while the window is open and cleared in closeEvent.
    g.HelpWindowOpen = true;
    m_panel->hide();
    const QString colors = QStringLiteral("background-color: %1; color: %2;")
                               .arg(colorFromValue(g.ListColor).name(), colorFromValue(g.ListTextColor).name());
    m_topics->setStyleSheet(colors);
    m_index->setStyleSheet(colors);
}

// Activation shows the page last asked for, once: a page reached by a link since then stays on display.
bool TMDIChild9::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate) {
        showAgain();
    }
    return QWidget::event(event);
}

void TMDIChild9::showAgain()
{
    // m_served holds the path last navigated to from the globals, while m_shown follows links, so
    // only a change of HelpPagePath makes this navigate.
    if (globals().HelpPagePath != m_served) {
        navigate(globals().HelpPagePath);
    }
}

void TMDIChild9::navigate(const QString& page)
{
    // Both are set here; sourceChanged then replaces m_shown with the address actually loaded.
    m_served = page;
    m_shown = page;
    m_browser->setSource(QUrl::fromLocalFile(page));
}

void TMDIChild9::WebBrowser1NavigateComplete(const QUrl& address)
{
    m_shown = address.toLocalFile();
    showTitle();
}

// The caption names the topic by the title of its page; a page without one, by its file name.
void TMDIChild9::showTitle()
{
    QString topic = m_browser->documentTitle().simplified();
    if (topic.isEmpty()) {
        // The not-found notice has no title, so it falls back to the file name too: "e-mail
        // address list.htm" gives the caption "Help with e-mail address list".
        topic = QFileInfo(m_shown).completeBaseName();
    }
    setWindowTitle(QStringLiteral("Help with ") + topic);
}

void TMDIChild9::closeEvent(QCloseEvent* event)
{
    TGlobals& g = globals();
    // The place and size are kept for the next showing, where showEvent checks them against their
    // ranges.
    g.HelpLeft = x();
    g.HelpTop = y();
    g.HelpHeight = height();
    g.HelpWidth = width();
    g.HelpWindowOpen = false;
    event->accept();
}

void TMDIChild9::BackBtnClick()
{
    // Back and forward move through the browser's own history, which lasts only as long as this
    // window.
    m_browser->backward();
}

void TMDIChild9::ForwardBtnClick()
{
    m_browser->forward();
}

void TMDIChild9::HomeBtnClick()
{
    // ShowHelp is given the home page; showAgain then navigates if the global page path no longer
    // equals the one served.
    m_frame.ShowHelp(QStringLiteral("Index.htm"));
    showAgain();
}

void TMDIChild9::FindBtnClick()
{
    // showing is true when the panel was hidden and is about to appear. The button then shows the
    // Undo picture, and it shows the search picture again once the panel is hidden.
    const bool showing = m_panel->isHidden();
    m_panel->setVisible(showing);
    if (showing) {
        m_index->setFocus();
    }
    const QString picture = sharedFilePath(globals().ProgramFolder, showing ? QStringLiteral("Bmps/Undo.bmp")
                                                                            : QStringLiteral("Bmps/search16_h.bmp"));
    const QIcon icon(picture);
    // When the picture is missing or cannot be loaded, the user is told and the icon stays as it
    // was, though the panel has already been toggled.
    if (!QFileInfo::exists(picture) || icon.isNull()) {
        Prompts::inform(this, QStringLiteral("The picture %1 cannot be loaded.").arg(picture));
        return;
    }
    m_find->setIcon(icon);
}

// Selects the first topic that begins with the typed text, letter case aside.
void TMDIChild9::ComboBox1Change(const QString& text)
{
    // Scans in list order. An empty text matches the first topic, and text that matches no topic
    // leaves the selection as it was; typing "print" selects "Printing Form Letters".
    for (int row = 0; row < m_topics->count(); ++row) {
        if (m_topics->item(row)->text().startsWith(text, Qt::CaseInsensitive)) {
            m_topics->setCurrentRow(row);
            return;
        }
    }
}

void TMDIChild9::ListBox1DblClick()
{
    QListWidgetItem* topic = m_topics->currentItem();
    // Nothing may be current yet.
    if (!topic) {
        return;
    }
    // Spaces around the stored page name are trimmed before the page is asked for.
    m_frame.ShowHelp(topic->data(kPageRole).toString().trimmed());
    showAgain();
}
