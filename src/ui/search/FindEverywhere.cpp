/*
 * A tool-bar search box with a drop-down list of hits. Each text change restarts a 150 ms
 * single-shot timer. When it fires, runQuery opens a database connection and calls Search::find,
 * then fills the list with hits grouped under headings, or with a single message row. The list is
 * a separate QListWidget laid over the main window under the box. Each row carries HTML for
 * HitDelegate plus, under kHitRole, its index into m_hits, or -1 for headings and messages. Keys
 * in the box, and in the list through the event filter, move between hits, open one by emitting
 * openRequested, or close the list. Focus going elsewhere closes it too.
 */
#include "ui/search/FindEverywhere.h"

#include "core/search/SearchIndex.h"
#include "core/storage/Database.h"
#include "core/storage/ProgramTables.h"
#include "ui/search/HitDelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QLocale>
#include <QTimer>

namespace {

// The pause in typing after which the list follows the box.
constexpr int kTypingPauseMs = 150;
// The list's least width. showList widens it to the box if the box is wider, and narrows it to the
// main window if that is narrower.
constexpr int kListWidth = 460;
// Row heights are summed only until they reach this, and the list's height is capped at it.
constexpr int kListMaxHeight = 420;
// The data of a row that is a hit: its place among the hits; headings and messages carry none.
constexpr int kHitRole = Qt::UserRole;

// Gives the italic heading shown above each run of hits of one kind. A kind outside the switch
// gets an empty heading.
QString headingOf(SearchKind kind)
{
    switch (kind) {
    case SearchKind::Address:
        return QStringLiteral("Names and Addresses");
    case SearchKind::ScheduleEntry:
        return QStringLiteral("Schedule Entries");
    case SearchKind::Note:
        return QStringLiteral("Clip Notes");
    case SearchKind::Personal:
        return QStringLiteral("Personal Information");
    }
    return {};
}

// The snippet with its marked words in bold on a light mark, on one line.
QString snippetHtml(const QString& snippet)
{
    // Escaping comes first, so the record's own text never becomes markup; only the marks are
    // turned into tags afterwards.
    QString html = snippet.toHtmlEscaped();
    html.replace(u'\n', u' ');
    html.replace(Search::kMarkStart, QStringLiteral("<span style=\"font-weight:bold; background-color:#ffe680\">"));
    html.replace(Search::kMarkEnd, QStringLiteral("</span>"));
    return html;
}

// The place, then a comma and the date in the locale's short format when the hit has a valid date.
QString hitHtml(const SearchHit& hit)
{
    QString where = hit.place;
    if (hit.date.isValid()) {
        where += QStringLiteral(", ") + QLocale().toString(hit.date, QLocale::ShortFormat);
    }
    const QString title = hit.title.isEmpty() ? QStringLiteral("(untitled)") : hit.title;
    return QStringLiteral("<b>%1</b>&nbsp;&nbsp;<span style=\"color:#707070\">%2</span><br>%3")
        .arg(title.toHtmlEscaped(), where.toHtmlEscaped(), snippetHtml(hit.snippet));
}

// A row that is only enabled, and so never selectable. Its -1 makes hitRow skip it and openCurrent
// ignore it.
QListWidgetItem* plainRow(const QString& html)
{
    auto* row = new QListWidgetItem;
    row->setData(HitDelegate::kHtmlRole, html);
    row->setData(kHitRole, -1);
    row->setFlags(Qt::ItemIsEnabled);
    return row;
}

} // namespace

FindEverywhere::FindEverywhere(ProgramTables& tables, QWidget* parent)
    : QLineEdit(parent)
    , m_tables(tables)
    , m_results(new QListWidget)
    , m_delay(new QTimer(this))
{
    setObjectName(QStringLiteral("FindEverywhereBox"));
    setPlaceholderText(QStringLiteral("Find Everywhere (Ctrl+K)"));
    setToolTip(QStringLiteral("Find names, addresses, schedule entries, clip notes and personal information"));
    setClearButtonEnabled(true);
    setMinimumWidth(160);
    setMaximumWidth(260);
    m_results->setObjectName(QStringLiteral("FindEverywhereList"));
    m_results->setItemDelegate(new HitDelegate(m_results));
    m_results->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setFrameShape(QFrame::Box);
    m_results->installEventFilter(this);
    m_results->hide();
    // The list is made without a parent and later parented to the main window, so it is deleted
    // with the box.
    connect(this, &QObject::destroyed, m_results, &QObject::deleteLater);
    connect(m_results, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* row) {
        m_results->setCurrentItem(row);
        openCurrent();
    });
    m_delay->setSingleShot(true);
    m_delay->setInterval(kTypingPauseMs);
    connect(m_delay, &QTimer::timeout, this, &FindEverywhere::runQuery);
    // Every change restarts the timer, so only a pause of 150 ms after the last keystroke runs a
    // query.
    connect(this, &QLineEdit::textChanged, m_delay, qOverload<>(&QTimer::start));
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
}

void FindEverywhere::focusBox()
{
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void FindEverywhere::runQuery()
{
    m_delay->stop();
    // A box holding only spaces hides the list without querying.
    if (text().trimmed().isEmpty()) {
        closeList();
        return;
    }
    QString error;
    const auto db = DatabaseConnection::open(m_tables.connectionText(), error);
    if (!db) {
        showMessage(error);
        return;
    }
    const Result<std::vector<SearchHit>> found = Search::find(*db, text());
    if (!found.ok()) {
        // When find fails, the index health is checked. A missing index gets its own message; any
        // other case shows find's error.
        const Result<SearchIndex::Health> health = SearchIndex::health(*db);
        showMessage(health.ok() && health.value == SearchIndex::Health::Missing
                        ? QStringLiteral("There is no search index yet: it is built at the next start.")
                        : found.error);
        return;
    }
    if (found.value.empty()) {
        showMessage(QStringLiteral("Nothing found for \u201c%1\u201d.").arg(text().trimmed()));
        return;
    }
    showHits(found.value);
}

void FindEverywhere::showHits(const std::vector<SearchHit>& hits)
{
    m_hits = hits;
    m_results->clear();
    for (size_t at = 0; at < m_hits.size(); ++at) {
        const SearchHit& hit = m_hits[at];
        // A heading goes in whenever the kind differs from the previous hit. Kinds A, A, B give:
        // heading A, hit 0, hit 1, heading B, hit 2. Interleaved kinds would repeat a heading.
        if (at == 0 || m_hits[at - 1].kind != hit.kind) {
            m_results->addItem(plainRow(QStringLiteral("<i>%1</i>").arg(headingOf(hit.kind))));
        }
        auto* row = new QListWidgetItem;
        row->setData(HitDelegate::kHtmlRole, hitHtml(hit));
        // The data is the index into m_hits, not the list row: in the example above, hit 2 sits on
        // row 4.
        row->setData(kHitRole, int(at));
        m_results->addItem(row);
    }
    showList();
}

void FindEverywhere::showMessage(const QString& message)
{
    m_hits.clear();
    m_results->clear();
    m_results->addItem(plainRow(message.toHtmlEscaped()));
    showList();
}

// The list lies over the main window, under the box, as wide as a hit needs and inside the window.
void FindEverywhere::showList()
{
    QWidget* main = window();
    // The list is parented to the main window the first time it is shown, so it can lie over other
    // widgets.
    if (m_results->parentWidget() != main) {
        m_results->setParent(main);
    }
    // A 200 wide box in a 1000 wide window gives 460; in a 400 wide window it gives 400.
    const int width = std::min(std::max(this->width(), kListWidth), main->width());
    // The final width is set before measuring, so rows that wrap get their heights at that width.
    m_results->resize(width, 100);
    int height = 2 * m_results->frameWidth();
    for (int row = 0; row < m_results->count() && height < kListMaxHeight; ++row) {
        height += m_results->sizeHintForRow(row);
    }
    const QPoint under = mapTo(main, QPoint(0, this->height()));
    // The left edge is kept inside the window. Under the box at x 900, with a 1000 wide window and
    // a 460 wide list, it moves to 540.
    m_results->setGeometry(std::max(0, std::min(under.x(), main->width() - width)), under.y(), width,
                           std::min(height, kListMaxHeight));
    m_results->show();
    m_results->raise();
}

void FindEverywhere::closeList()
{
    m_results->hide();
}

int FindEverywhere::hitRow(int row, int step) const
{
    for (; row >= 0 && row < m_results->count(); row += step) {
        if (m_results->item(row)->data(kHitRole).toInt() >= 0) {
            return row;
        }
    }
    return -1;
}

bool FindEverywhere::moveInList(int step)
{
    // From the box, the search starts at row 0. In the list it starts one step past the current
    // row. Up from the first hit thus finds only the heading above it and returns false.
    const int from = m_results->hasFocus() ? m_results->currentRow() + step : 0;
    const int row = hitRow(from, step);
    if (row < 0) {
        return false;
    }
    m_results->setCurrentRow(row);
    m_results->setFocus(Qt::TabFocusReason);
    return true;
}

void FindEverywhere::openCurrent()
{
    const QListWidgetItem* row = m_results->currentItem();
    const int at = row ? row->data(kHitRole).toInt() : -1;
    // No current row, a heading or a message row opens nothing.
    if (at < 0 || at >= int(m_hits.size())) {
        return;
    }
    // The hit is copied first, so what is emitted does not depend on m_hits while closeList and
    // the receivers run.
    const SearchHit hit = m_hits[size_t(at)];
    closeList();
    emit openRequested(hit);
}

void FindEverywhere::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Down && m_results->isVisible()) {
        moveInList(1);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_results->isVisible()) {
        // Enter in the box opens the best hit.
        m_results->setCurrentRow(hitRow(0, 1));
        openCurrent();
        return;
    }
    if (event->key() == Qt::Key_Escape && m_results->isVisible()) {
        closeList();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

bool FindEverywhere::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the list are handled here; all else goes the usual way.
    if (watched != m_results || event->type() != QEvent::KeyPress) {
        return QLineEdit::eventFilter(watched, event);
    }
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        openCurrent();
        return true;
    case Qt::Key_Escape:
        closeList();
        focusBox();
        return true;
    case Qt::Key_Down:
        moveInList(1);
        return true;
    case Qt::Key_Up:
        if (!moveInList(-1)) {
            // Up with no hit above returns the cursor to the box.
            setFocus(Qt::TabFocusReason);
        }
        return true;
    default:
        break;
    }
    // Typing goes on in the box.
    if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
        // A printable key moves the focus to the box and is sent there, so the character lands in
        // the search text.
        setFocus(Qt::OtherFocusReason);
        QApplication::sendEvent(this, event);
        return true;
    }
    return false;
}

// The list goes when the focus leaves for another part of the program.
void FindEverywhere::followFocus(QWidget* now)
{
    // A null focus, as when the program loses activation, leaves the list open.
    if (now && now != this && now != m_results && m_results->isVisible()) {
        closeList();
    }
}
