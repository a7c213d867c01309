// Find Everywhere in the main window: its box, the index it needs, and opening what it found in the record's own
// window, at that record, found by its ID.

#include "ui/frame/AddrBook.h"

#include "ui/addresses/Address.h"
#include "ui/notes/NoteBook.h"
#include "ui/personal/Qorvinelm.h"
#include "ui/schedules/DayPlanner.h"
#include "ui/schedules/SchdDetl.h"
#include "ui/search/FindEverywhere.h"
#include "ui/search/IndexBuilding.h"

#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "core/text/DisplayText.h"
#include "ui/common/Prompts.h"

#include <QDateEdit>

namespace {

QString goneText(const SearchHit& hit)
{
    return QStringLiteral("\u201c%1\u201d is no longer where it was found: it may have been changed or deleted since. "
                          "Search again.")
        .arg(hit.title);
}

// Moves WINDOW to the row of ID, as its own Find does; false when its rows do not hold it.
bool goToRecord(RecordWindow& window, qint64 id)
{
    if (!window.rows().isOpen()) {
        return false;
    }
    return window.rows().value(QStringLiteral("ID")).toLongLong() == id ||
           window.rows().locate({QStringLiteral("ID")}, {id}, DataSet::Match::Exact);
}

} // namespace

FindEverywhere* TAddrBook1::buildFindEverywhere()
{
    m_findEverywhere = new FindEverywhere(m_tables);
    connect(m_findEverywhere, &FindEverywhere::openRequested, this, &TAddrBook1::openSearchHit);
    return m_findEverywhere;
}

void TAddrBook1::focusFindEverywhere()
{
    m_findEverywhere->focusBox();
}

void TAddrBook1::prepareSearchIndex()
{
    const QString error = IndexBuilding::ensure(*this, m_tables.connectionText());
    if (!error.isEmpty()) {
        Prompts::inform(this, error);
    }
}

void TAddrBook1::openSearchHit(const SearchHit& hit)
{
    bool shown = false;
    switch (hit.kind) {
    case SearchKind::Address:
        shown = openAddressHit(hit);
        break;
    case SearchKind::ScheduleEntry:
        shown = openEntryHit(hit);
        break;
    case SearchKind::Note: {
        globals().CurrentNote = hit.place;
        TNoteBook1* window = openNotesWindow();
        shown = goToRecord(*window, hit.id);
        break;
    }
    case SearchKind::Personal:
        run(Command::Personal);
        shown = goToRecord(*m_personal, hit.id);
        break;
    }
    if (!shown) {
        Prompts::inform(this, goneText(hit));
    }
}

// As a double click on the address's node does: the names window of its book, at the address of that ID.
bool TAddrBook1::openAddressHit(const SearchHit& hit)
{
    TGlobals& g = globals();
    g.CurrentAddressBook = hit.place;
    g.SelectedAddress = hit.place + kNodeSeparator + hit.title;
    g.SelectedAddressID = QString::number(hit.id);
    showCurrentBook();
    TAddress1* window = openAddressWindow(QStringLiteral("Name & Address - ") + g.SelectedAddress);
    return goToRecord(*window, hit.id);
}

// The planner of the entry's schedule, on the entry's day, with its item selected.
bool TAddrBook1::openEntryHit(const SearchHit& hit)
{
    globals().CurrentSchedule = hit.place;
    TSchdDetl1* window = openPlannerWindow();
    if (window->scheduleName().compare(hit.place, Qt::CaseInsensitive) != 0) {
        return false;
    }
    // Picking the day as the user does: the planner asks about unsaved items, then shows that day.
    if (auto* picker = window->findChild<QDateEdit*>(QStringLiteral("DateTimePicker1")); picker && hit.date.isValid()) {
        picker->setDate(hit.date);
    }
    DayPlanner* planner = window->planner();
    for (int item = 0; item < planner->itemCount(); ++item) {
        if (planner->item(item).tag == hit.id) {
            planner->selectItem(item);
            planner->scrollToItem(item);
            planner->setFocus();
            return true;
        }
    }
    return false;
}
