/*
 * Builds the window that attaches entries to a schedule's dates. It holds a schedule list, a
 * calendar, a date picker, a planner of quarter-hour items and a grid of entries, all reading one
 * DataSet filtered to the chosen schedule. The first show runs FormShow, then openEntries and
 * selectSchedule, and loadDay turns the day's rows into planner items and calendar marks and
 * refreshes the grid. Planner edits only set m_changed until savePlanner writes every item back,
 * and askToSave runs before anything replaces the day. m_opening and m_loading silence the
 * row-move handler while this code moves the current row itself.
 */
#include "ui/schedules/SchdDetl.h"

#include "core/media/IconCache.h"
#include "core/navigation/NavigationModel.h"
#include "core/schedules/PlannerRows.h"
#include "core/schedules/Reminders.h"
#include "core/schedules/TimeSlots.h"
#include "core/state/Clock.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "core/storage/Database.h"
#include "core/storage/FilterText.h"
#include "core/storage/ProgramTables.h"
#include "core/storage/RecordPosition.h"
#include "core/text/DisplayText.h"
#include "core/text/PlainTime.h"
#include "ui/common/Choosers.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/Frame.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/schedules/DayPlanner.h"
#include "ui/schedules/EntriesModel.h"
#include "ui/schedules/PlannerCalendar.h"
#include "ui/schedules/TextSrch.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The field holding a row's schedule name: the filter limits the data set to one schedule by it,
// and the delete prompts show it.
const QString kName = QStringLiteral("ScheduleName");
constexpr int kMorningSlot = 8 * 4; // 8:00, in quarter hours

// The caption lines of an item made from the planner, ending with the time it was made.
QStringList createdLines()
{
    return {QStringLiteral("This schedule item is created"), QStringLiteral("by right mouse click"),
            QStringLiteral("at ") + plainLongTime(QLocale(), Clock::now().time())};
}

} // namespace

TSchdDetl1::TSchdDetl1(Frame& frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_rows(new DataSet(this))
    , m_entries(new EntriesModel(*m_rows, this))
    , m_schedules(new QListWidget)
    , m_picker(new QDateEdit)
    , m_calendar(new PlannerCalendar)
    , m_today(new QLabel)
    , m_planner(new DayPlanner)
    , m_grid(new QTableView)
    , m_bar(new QProgressBar)
    , m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("TSchdDetl1"));
    setWindowTitle(QStringLiteral("Attach Dates, Times and Appointments to Schedule"));
    // The window deletes itself after closeEvent has offered to save.
    setAttribute(Qt::WA_DeleteOnClose);
    m_rows->setObjectName(QStringLiteral("ADODataSet1"));
    m_schedules->setObjectName(QStringLiteral("ListView1"));
    m_schedules->setToolTip(QStringLiteral("Select Schedule"));
    m_schedules->setMaximumHeight(160);
    connect(m_schedules, &QListWidget::itemClicked, this, &TSchdDetl1::ListView1Click);
    m_picker->setObjectName(QStringLiteral("DateTimePicker1"));
    m_picker->setToolTip(QStringLiteral("Select Date in Current Schedule"));
    m_picker->setDisplayFormat(QLocale().dateFormat(QLocale::LongFormat));
    m_picker->setCalendarPopup(true);
    connect(m_picker, &QDateEdit::dateChanged, this, &TSchdDetl1::PlannerDatePicker1Change);
    m_today->setObjectName(QStringLiteral("TodayLabel"));
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_entries);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets eventFilter take the grid's Delete and menu keys before the view sees them.
    m_grid->installEventFilter(this);
    connect(m_grid, &QTableView::clicked, this,
            [this](const QModelIndex& index) { m_rows->seek(m_entries->recordOf(index.row()) + 1); });
    // Moving with the keys changes the current row without a click; DBGrid1RowChange follows those
    // moves.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TSchdDetl1::DBGrid1RowChange);
    connect(m_planner, &DayPlanner::insertRequested, this,
            [this](int begin, int end) { addCreatedItem(begin, end, true); });
    connect(m_planner, &DayPlanner::itemEntered, this, &TSchdDetl1::Planner1ItemEnter);
    // A user change to an item only marks the day unsaved; nothing is written until savePlanner.
    connect(m_planner, &DayPlanner::itemChanged, this, [this] { m_changed = true; });
    // Every move of the current row, whether started by the grid or the planner, reaches
    // DBEdit1Change, which selects the matching grid row and planner item.
    connect(m_rows, &DataSet::moveComplete, this, &TSchdDetl1::DBEdit1Change);
    buildMenu();

    auto* layout = new QVBoxLayout(this);
    buildToolbar(layout);
    auto* top = new QHBoxLayout;
    top->addWidget(m_schedules, 1);
    auto* calendarColumn = new QVBoxLayout;
    calendarColumn->addWidget(m_calendar);
    calendarColumn->addWidget(m_today);
    top->addLayout(calendarColumn);
    auto* pickerColumn = new QVBoxLayout;
    pickerColumn->addWidget(m_picker);
    pickerColumn->addStretch();
    top->addLayout(pickerColumn, 1);
    layout->addLayout(top);
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(m_planner);
    split->addWidget(m_grid);
    split->setStretchFactor(0, 3);
    split->setSizes({420, 160});
    layout->addWidget(split, 1);
}

TSchdDetl1::~TSchdDetl1() = default;

void TSchdDetl1::buildToolbar(QVBoxLayout* layout)
{
    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar1"));
    const auto add = [this, bar](const char* name, const QString& caption, const QString& hint,
                                 void (TSchdDetl1::*slot)()) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setText(caption);
        button->setToolTip(hint);
        connect(button, &QToolButton::clicked, this, slot);
        bar->addWidget(button);
    };
    add("TFindBtn", QStringLiteral("Find"), QStringLiteral("Find Schedule"), &TSchdDetl1::TFindBtnClick);
    add("TSwitchBtn", QStringLiteral("Date"), QStringLiteral("Show Another Date in Schedule"),
        &TSchdDetl1::TSwitchBtnClick);
    // Cancel reloads the selected schedule through ListView1Click, which first offers to save.
    add("TCancelBtn", QStringLiteral("Cancel"), QStringLiteral("Cancel Editing"), &TSchdDetl1::ListView1Click);
    add("TSaveBtn", QStringLiteral("Save"), QStringLiteral("Save Schedule"), &TSchdDetl1::TSaveBtnClick);
    add("TDeleteBtn", QStringLiteral("Delete"), QStringLiteral("Delete Record"), &TSchdDetl1::TDeleteBtnClick);
    m_bar->setObjectName(QStringLiteral("TProgressFill1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setMaximumWidth(140);
    bar->addWidget(m_bar);
    auto* help = new QToolButton;
    help->setObjectName(QStringLiteral("THelpBtn"));
    help->setText(QStringLiteral("Help"));
    help->setToolTip(QStringLiteral("Help with Creating Schedule"));
    connect(help, &QToolButton::clicked, this,
            [this] { m_frame.ShowHelp(QStringLiteral("creating_schedule_details.htm")); });
    bar->addWidget(help);
    layout->addWidget(bar);
}

void TSchdDetl1::buildMenu()
{
    m_menu->setObjectName(QStringLiteral("AdvPopupMenu1"));
    const auto add = [this](const char* name, const QString& caption, const QKeySequence& keys,
                            void (TSchdDetl1::*slot)()) {
        QAction* action = m_menu->addAction(caption, this, slot);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // Adding the action to the window as well makes its shortcut work anywhere inside the
        // window while the menu is closed.
        addAction(action);
    };
    add("AddItem1", QStringLiteral("Add Schedule Event"), QKeySequence(QStringLiteral("Ctrl+A")),
        &TSchdDetl1::AddItem1Click);
    add("DeleteItem1", QStringLiteral("Delete Schedule Event"), QKeySequence(QStringLiteral("Ctrl+D")),
        &TSchdDetl1::DeleteItem1Click);
    m_menu->addSeparator();
    add("ItemFont1", QStringLiteral("Item Text Font\u2026"), QKeySequence(QStringLiteral("Ctrl+F")),
        &TSchdDetl1::ItemFont1Click);
    add("ItemColor1", QStringLiteral("Item Text Color\u2026"), QKeySequence(QStringLiteral("Ctrl+C")),
        &TSchdDetl1::ItemColor1Click);
    add("BackgroundStart1", QStringLiteral("Background Color\u2026"), QKeySequence(QStringLiteral("Ctrl+S")),
        &TSchdDetl1::BackgroundStart1Click);
    m_menu->addSeparator();
    buildReminderMenu();
    // The planner and the grid share one menu, which pops up where the request was made.
    for (QWidget* carrier : {static_cast<QWidget*>(m_planner), static_cast<QWidget*>(m_grid)}) {
        carrier->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(carrier, &QWidget::customContextMenuRequested, this,
                [this, carrier](const QPoint& at) { m_menu->popup(carrier->mapToGlobal(at)); });
    }
}

// The Reminder choices, one of them checked: the one the selected item's entry has, when it is a saved entry.
void TSchdDetl1::buildReminderMenu()
{
    m_reminders = m_menu->addMenu(QStringLiteral("Reminder"));
    m_reminders->setObjectName(QStringLiteral("ReminderMenu"));
    m_reminders->menuAction()->setObjectName(QStringLiteral("Reminder1"));
    auto* group = new QActionGroup(m_reminders);
    for (const Reminders::Choice& choice : Reminders::choices()) {
        // The lead's enum value is used as its minute count; it is kept in the action's data so
        // showReminderChoice can match it back.
        const int minutes = int(choice.lead);
        QAction* action = m_reminders->addAction(choice.caption);
        action->setObjectName(choice.lead == ReminderLead::None      ? QStringLiteral("ReminderNone")
                              : choice.lead == ReminderLead::AtStart ? QStringLiteral("ReminderAtStart")
                                                                     : QStringLiteral("Reminder%1").arg(minutes));
        action->setCheckable(true);
        action->setData(minutes);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, minutes] { ReminderClick(minutes); });
    }
    // The check mark is refreshed each time the menu opens, because the selected item can change
    // between openings.
    connect(m_menu, &QMenu::aboutToShow, this, &TSchdDetl1::showReminderChoice);
}

// A reminder belongs to a stored entry: an item not saved yet has none to offer.
void TSchdDetl1::showReminderChoice()
{
    const qint64 entry = reminderEntry();
    // A tag above 0 is the ID of a stored row; 0 means the item has no row yet.
    m_reminders->menuAction()->setEnabled(entry > 0);
    ReminderLead lead = ReminderLead::None;
    QString error;
    // When the file cannot be opened or there is no entry, the lead stays None and the None choice
    // is checked.
    if (const auto db = DatabaseConnection::open(m_frame.tables().connectionText(), error); db && entry > 0) {
        lead = Reminders::leadOf(*db, entry, error);
    }
    for (QAction* action : m_reminders->actions()) {
        action->setChecked(action->data().toInt() == int(lead));
    }
}

qint64 TSchdDetl1::reminderEntry() const
{
    const int selected = m_planner->selectedItem();
    // The item's tag holds the ID of the row it was loaded from or saved into.
    return selected >= 0 ? m_planner->item(selected).tag : 0;
}

void TSchdDetl1::ReminderClick(int minutes)
{
    const qint64 entry = reminderEntry();
    if (entry <= 0) {
        return;
    }
    QString error;
    if (const auto db = DatabaseConnection::open(m_frame.tables().connectionText(), error)) {
        // setLead returns an error text that is empty on success; it replaces any error left from
        // opening the file.
        error = Reminders::setLead(*db, entry, ReminderLead(minutes), Clock::now());
    }
    if (!error.isEmpty()) {
        showError(error);
    }
}

// ---- opening

void TSchdDetl1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // FormShow runs only on the first show; later show events do not reload anything.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TSchdDetl1::FormShow()
{
    // m_opening stays set until FormShow ends, so DBEdit1Change ignores the row moves that opening
    // causes.
    m_changed = m_saved = false;
    m_dateIndex = 0;
    m_opening = true;
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    const TGlobals& g = globals();
    m_planner->setColors(Qt::white, colorFromValue(g.ListColor));
    fillSchedules();
    // The picker's change signal is blocked here, so setting the date does not load a day on its
    // own.
    setPickerQuietly(Clock::now().date());
    m_today->setText(QStringLiteral("Today: ") + QLocale().toString(Clock::now().date(), QLocale::ShortFormat));
    // If the table cannot be opened, the error is shown and no day is loaded.
    if (openEntries(g.CurrentSchedule)) {
        loadDay();
    }
    m_opening = false;
}

// The schedules of the main window's tree, by name, with their icons.
void TSchdDetl1::fillSchedules()
{
    m_schedules->clear();
    const NavigationModel* tree = m_frame.scheduleTree();
    for (int top = 0; top < tree->topCount(); ++top) {
        m_schedules->addItem(new QListWidgetItem(m_frame.icons().image(tree->topImage(top)), tree->topName(top)));
    }
    // The first schedule is current by default; openEntries may replace it with the stored current
    // schedule.
    if (m_schedules->count() > 0) {
        m_schedules->setCurrentRow(0);
        m_schedule = m_schedules->item(0)->text();
    }
}

bool TSchdDetl1::openEntries(const QString& name)
{
    m_rows->setTableName(QStringLiteral("ScheduleDetail"));
    m_rows->setSort(QStringLiteral("ScheduleName;ScheduleDate;ScheduleBeginTime"));
    // m_schedule is still the list's first name here; selectSchedule filters again once the stored
    // name has been matched.
    m_rows->setFilter(equalsFilter(kName, m_schedule));
    m_rows->setFiltered(true);
    if (!m_frame.tables().openWithLogin(*m_rows)) {
        showError(m_rows->lastError());
        return false;
    }
    // Today is the day shown when the chosen schedule has no rows.
    m_dayText = QLocale().toString(Clock::now().date(), QLocale::ShortFormat);
    m_dayKey = TimeSlots::dayKey(Clock::now().date());
    if (!name.trimmed().isEmpty()) {
        for (int row = 0; row < m_schedules->count(); ++row) {
            // The match is exact but ignores case; a blank or unknown name leaves the first
            // schedule current.
            if (m_schedules->item(row)->text().compare(name, Qt::CaseInsensitive) == 0) {
                m_schedules->setCurrentRow(row);
                break;
            }
        }
    }
    selectSchedule();
    return true;
}

// Shows the selected schedule at its earliest date.
void TSchdDetl1::selectSchedule()
{
    if (!m_schedules->currentItem()) {
        return;
    }
    m_schedule = m_schedules->currentItem()->text();
    // m_loading silences DBEdit1Change while the filter changes and the first row becomes current.
    m_loading = true;
    m_rows->setFilter(equalsFilter(kName, m_schedule));
    // Under the sort set in openEntries, the first row holds the schedule's lowest date key.
    m_rows->first();
    m_loading = false;
    const bool hasRows = !m_rows->isEmpty();
    // With no rows, the day key, title and picker keep their earlier values.
    if (hasRows) {
        m_dayKey = m_rows->text(QStringLiteral("ScheduleDate"));
        m_dayText = FormatScheduleDate(m_dayKey);
        m_planner->setTitle(QStringLiteral("    ") + m_schedule + kNodeSeparator + m_dayText);
    }
    setWindowTitle(QStringLiteral("Schedule - ") + m_schedule);
    const int count = m_schedules->count();
    // recordPosition places the current row against the last index on the bar; with fewer than
    // three schedules the bar stays at 0.
    m_bar->setValue(count >= 3 ? recordPosition(m_schedules->currentRow(), count - 1) : 0);
    if (hasRows) {
        setPickerQuietly(TimeSlots::dayOfKey(m_dayKey));
    }
    loadDay();
}

void TSchdDetl1::setPickerQuietly(QDate day)
{
    const QSignalBlocker quiet(m_picker);
    m_picker->setDate(day);
}

// ---- the day

void TSchdDetl1::loadDay()
{
    const TGlobals& g = globals();
    m_loading = true;
    // beginUpdate gathers the clear and every add into the single repaint that endUpdate does.
    m_planner->beginUpdate();
    m_planner->clearItems();
    m_calendar->clearMarks();
    const PlannerRows::Day day = PlannerRows::load(*m_rows, m_dayKey);
    // The date keys from PlannerRows::load both mark the calendar and feed TSwitchBtnClick.
    m_dates = day.dates;
    for (const QString& key : m_dates) {
        m_calendar->addMark(TimeSlots::dayOfKey(key), m_schedule, colorFromValue(g.ListColor),
                            colorFromValue(g.ListTextColor));
    }
    for (const PlannerItem& item : day.items) {
        m_planner->addItem(item);
    }
    // Loading is not a change, so askToSave will not ask about the items just read.
    m_changed = false;
    m_planner->endUpdate();
    if (m_planner->itemCount() == 0) {
        m_planner->scrollToSlot(kMorningSlot); // an empty day opens on the working morning, not at midnight
    } else {
        // This scrolls to the second-to-last item; with one item, max keeps the index at 0.
        m_planner->scrollToItem(std::max(0, m_planner->itemCount() - 2)); // a day's only item is in sight too
    }
    const QDate shownDay = TimeSlots::dayOfKey(m_dayKey);
    // An invalid key falls back to today for the calendar page.
    const QDate shown = shownDay.isValid() ? shownDay : Clock::now().date();
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_calendar->setSelectedDate(shown);
    m_entries->refresh();
    m_loading = false;
}

void TSchdDetl1::readDayAgain()
{
    // Reading again would drop unsaved planner changes or text being typed, so it is skipped in
    // both cases.
    if (m_changed || m_planner->isEditing()) {
        return;
    }
    m_rows->close();
    if (!m_frame.tables().openWithLogin(*m_rows)) {
        showError(m_rows->lastError());
        return;
    }
    loadDay();
}

void TSchdDetl1::showDay(QDate day)
{
    // Unsaved items belong to the old day, so the offer to save comes before m_dayKey moves on.
    askToSave();
    m_dayText = QLocale().toString(day, QLocale::ShortFormat);
    m_dayKey = TimeSlots::dayKey(day);
    m_planner->setTitle(QStringLiteral("    ") + m_schedule + kNodeSeparator + FormatScheduleDate(m_dayKey));
    loadDay();
}

void TSchdDetl1::PlannerDatePicker1Change(QDate day)
{
    showDay(day);
}

void TSchdDetl1::TSwitchBtnClick()
{
    if (m_dates.isEmpty()) {
        return;
    }
    // Wraps to the first date after the last; since the index starts at 0, the first click shows
    // the second date: with three dates the index goes 1, 2, 0.
    m_dateIndex = (m_dateIndex + 1) % int(m_dates.size());
    const QDate day = TimeSlots::dayOfKey(m_dates[m_dateIndex]);
    // The picker is set quietly and showDay is called directly, so the day loads only once.
    setPickerQuietly(day);
    showDay(day);
}

// Every item of the day is saved into the row it came from, or a new row that it keeps. The items belong
// to the day that was loaded, even when the picker has already moved on to another date.
void TSchdDetl1::savePlanner()
{
    const QDate day = TimeSlots::dayOfKey(m_dayKey);
    m_loading = true;
    // No more than TimeSlots::kSlots items are saved.
    for (int index = 0; index < std::min(m_planner->itemCount(), TimeSlots::kSlots); ++index) {
        PlannerItem item = m_planner->item(index);
        // The item is handed to PlannerRows::save and then written back to the planner, so
        // whatever save records in it stays with the item for later saves.
        const QString error = PlannerRows::save(*m_rows, item, m_schedule, day);
        // At the first failure the remaining items are not saved, and m_changed stays set, so the
        // day is still offered for saving.
        if (!error.isEmpty()) {
            m_loading = false;
            showError(error);
            return;
        }
        m_planner->setItem(index, item);
    }
    m_loading = false;
    m_saved = true;
    m_changed = false;
    m_entries->refresh();
    ReminderChanges::hub().announce(); // a saved item may have moved its reminder
}

void TSchdDetl1::askToSave()
{
    if (m_changed &&
        Prompts::confirm(this, QStringLiteral("Do You want to Save - ") + m_schedule + QStringLiteral(" ?"))) {
        savePlanner();
    }
    // m_changed is cleared even when the user declines, so the discarded changes are not asked
    // about again.
    m_changed = false;
}

void TSchdDetl1::TSaveBtnClick()
{
    savePlanner();
}

void TSchdDetl1::ListView1Click()
{
    if (m_schedules->count() > 0 && m_schedules->currentItem()) {
        askToSave();
        selectSchedule();
    }
}

void TSchdDetl1::TFindBtnClick()
{
    TGlobals& g = globals();
    g.SearchKind = kSearchSchedules;
    m_frame.runSearch();
    // An empty SearchText after runSearch ends the search without changing the schedule.
    if (g.SearchText.isEmpty()) {
        return;
    }
    for (int row = 0; row < m_schedules->count(); ++row) {
        // The first schedule whose name begins with the text, ignoring case, is opened after the
        // offer to save.
        if (m_schedules->item(row)->text().startsWith(g.SearchText, Qt::CaseInsensitive)) {
            askToSave();
            m_schedules->setCurrentRow(row);
            selectSchedule();
            return;
        }
    }
}

void TSchdDetl1::TDeleteBtnClick()
{
    if (!Prompts::confirm(this, QStringLiteral("Do You want to Delete Schedule Detail Record - ") +
                                    m_rows->text(kName) + QStringLiteral(" ?"))) {
        return;
    }
    m_loading = true;
    m_rows->first();
    // Rows are removed from the first until the data set is empty, so every row under the current
    // schedule filter goes; a failed remove stops the loop.
    while (!m_rows->isEmpty()) {
        if (!m_rows->remove()) {
            showError(m_rows->lastError());
            break;
        }
    }
    m_loading = false;
    m_entries->refresh();
}

bool TSchdDetl1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DBGrid1KeyDown();
        return true;
    }
    if (watched == m_grid && event->type() == QEvent::KeyPress &&
        DayPlanner::opensMenu(*static_cast<QKeyEvent*>(event))) {
        const QRect row = m_grid->visualRect(m_grid->currentIndex());
        // The menu opens at the centre of the current row, or at the viewport's corner when no
        // cell is current.
        m_menu->popup(m_grid->viewport()->mapToGlobal(row.isValid() ? row.center() : QPoint()));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TSchdDetl1::DBGrid1KeyDown()
{
    const int record = m_entries->recordOf(m_grid->currentIndex().row());
    // With no current grid row, or a failed seek, nothing is removed.
    if (record < 0 || !m_rows->seek(record + 1)) {
        return;
    }
    const QString question =
        QStringLiteral("Do You want to Delete Schedule - ") + m_rows->text(kName) + kNodeSeparator +
        QLocale().toString(m_rows->dateTime(QStringLiteral("ScheduleDateTimeDisp")).date(), QLocale::ShortFormat) +
        kNodeSeparator + m_rows->text(QStringLiteral("ScheduleBeginTime")) + QStringLiteral(" ?");
    // remove is tried only after the user confirms; the grid is refreshed either way.
    if (Prompts::confirm(this, question) && !m_rows->remove()) {
        showError(m_rows->lastError());
    }
    m_entries->refresh();
}

// ---- items

void TSchdDetl1::addCreatedItem(int begin, int end, bool allowsOverlap)
{
    PlannerItem item;
    item.begin = begin;
    item.end = end;
    item.lines = createdLines();
    item.allowsOverlap = allowsOverlap;
    item.textColor = colorFromValue(desktopColorValue(DesktopColor::WindowText));
    // Like loadDay, the add is wrapped so it repaints once.
    m_planner->beginUpdate();
    m_planner->addItem(item);
    m_planner->endUpdate();
    m_changed = true;
}

void TSchdDetl1::AddItem1Click()
{
    addCreatedItem(m_planner->spanBegin(), m_planner->spanEnd(), true);
}

void TSchdDetl1::DeleteItem1Click()
{
    const int selected = m_planner->selectedItem();
    if (selected < 0) {
        return;
    }
    const qint64 tag = m_planner->item(selected).tag;
    // Only an item with a stored row removes that row; an unsaved item just leaves the planner.
    if (tag > 0 && m_rows->locate({QStringLiteral("ID")}, {tag}, DataSet::Match::Exact)) {
        m_rows->remove();
        m_entries->refresh();
    }
    m_planner->removeItem(selected);
}

void TSchdDetl1::ItemFont1Click()
{
    const int selected = m_planner->selectedItem();
    if (selected < 0) {
        return;
    }
    const std::optional<QFont> chosen = Choosers::font(this, m_planner->item(selected).font);
    // An empty result means the dialog was cancelled, and the item keeps its font.
    if (!chosen) {
        return;
    }
    PlannerItem item = m_planner->item(selected);
    item.font = *chosen;
    m_planner->setItem(selected, item);
    // Font and colour changes are written to the row at once, not left for savePlanner.
    const QString error = PlannerRows::saveFont(*m_rows, item);
    if (!error.isEmpty()) {
        showError(error);
    }
    m_entries->refresh();
}

void TSchdDetl1::ItemColor1Click()
{
    changeItemColor(true);
}

void TSchdDetl1::BackgroundStart1Click()
{
    changeItemColor(false);
}

void TSchdDetl1::changeItemColor(bool text)
{
    const int selected = m_planner->selectedItem();
    if (selected < 0) {
        return;
    }
    PlannerItem item = m_planner->item(selected);
    const std::optional<QColor> chosen = Choosers::color(this, text ? item.textColor : item.background);
    if (!chosen) {
        return;
    }
    (text ? item.textColor : item.background) = *chosen;
    m_planner->setItem(selected, item);
    const QString error = PlannerRows::saveColors(*m_rows, item);
    if (!error.isEmpty()) {
        showError(error);
    }
    m_entries->refresh();
}

// The row of the entered item becomes current, so the grid follows the planner.
void TSchdDetl1::Planner1ItemEnter(int index)
{
    const qint64 tag = m_planner->item(index).tag;
    // An unsaved item, with tag 0, leaves the current row where it is.
    if (tag > 0) {
        m_rows->locate({QStringLiteral("ID")}, {tag}, DataSet::Match::Exact);
    }
}

// A row made current in the grid by the keys becomes the current row, as a click makes it.
void TSchdDetl1::DBGrid1RowChange(const QModelIndex& current)
{
    const int record = m_entries->recordOf(current.row());
    // Skipped while loading, for a row the model does not map, or when the data set already stands
    // on that row, so no redundant seek is made.
    if (!m_loading && record >= 0 && record != m_rows->recordNumber() - 1) {
        m_rows->seek(record + 1);
    }
}

// A row made current in the grid selects its item on the planner.
void TSchdDetl1::DBEdit1Change()
{
    // Moves caused by opening or loading are ignored, and so are moves on a closed data set.
    if (m_opening || m_loading || !m_rows->isOpen()) {
        return;
    }
    const int row = m_entries->gridRowOf(m_rows->recordNumber() - 1);
    if (row >= 0) {
        m_grid->selectRow(row);
    }
    // The current row's ID is matched against the item tags; when no item matches, the planner
    // selection is cleared.
    const qint64 id = m_rows->integer(QStringLiteral("ID"));
    for (int index = 0; index < m_planner->itemCount(); ++index) {
        if (m_planner->item(index).tag == id) {
            m_planner->selectItem(index);
            m_planner->scrollToItem(index);
            return;
        }
    }
    m_planner->selectItem(-1);
}

// ---- closing

void TSchdDetl1::closeEvent(QCloseEvent* event)
{
    askToSave();
    m_rows->close();
    // The main window's tree is rebuilt only when something was saved while this window was open.
    if (m_saved) {
        m_frame.rebuildTree(TreeRebuild::Schedules);
    }
    // The close is always accepted, even after the user declines to save.
    event->accept();
}

void TSchdDetl1::showError(const QString& error)
{
    Prompts::inform(this, error);
}
