/*
 * Qt Test cases for the tool bar's Find Everywhere box, driven through key presses. Each init
 * seeds a fresh fixture with address books, schedules and pairs of addresses, schedule entries,
 * notes and personal rows, and records the IDs of selected rows under readable labels. The helpers
 * bring the main window to the front, find the box, and type into it after Ctrl+K, waiting until
 * the result list shows. The cases cover focus from the shortcut and the menu, building the search
 * index, how hits are drawn, opening each kind of record, and a hit whose row was deleted after
 * the search.
 */
#include "GuiFixture.h"

#include "core/search/SearchIndex.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "core/storage/Database.h"
#include "ui/addresses/Address.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/notes/NoteBook.h"
#include "ui/personal/Qorvinelm.h"
#include "ui/schedules/DayPlanner.h"
#include "ui/schedules/SchdDetl.h"
#include "ui/search/FindEverywhere.h"
#include "ui/search/HitDelegate.h"
#include "ui/search/IndexBuilding.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <memory>

// The tool bar's Find Everywhere box, driven by the keyboard: what it lists, and that a hit opens its record's own
// window at that very record, found by its ID where a namesake stands first by name.
class TestFindEverywhere : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiFixture> m_f;
    // Maps each label given to add to the row ID that addRow returned; later cases look rows up by
    // the same labels, and operator[] yields 0 for an unknown label.
    QMap<QString, qint64> m_ids;

    void add(const char* name, const QString& table, const QVariantMap& values)
    {
        m_ids.insert(QString::fromLatin1(name), m_f->folder.addRow(table, values));
    }

    TAddrBook1& shownMain()
    {
        TAddrBook1& main = m_f->mainWindow();
        main.activateWindow();
        // QVERIFY returns from the function it is in, which must return void, so it is wrapped in
        // a lambda; on failure only the lambda ends, and main is still returned.
        [&] { QVERIFY(QTest::qWaitForWindowActive(&main)); }();
        return main;
    }

    FindEverywhere* box(TAddrBook1& main) { return childOf<FindEverywhere>(main, "FindEverywhereBox"); }

    // Types TYPED into the box after Ctrl+K and waits for the list.
    QListWidget* search(TAddrBook1& main, const QString& typed)
    {
        QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier);
        // Typing only begins once the box really has focus, because the next line sends keys to
        // whichever widget is focused.
        [&] { QTRY_COMPARE(QApplication::focusWidget(), box(main)); }();
        QTest::keyClicks(QApplication::focusWidget(), typed);
        QListWidget* list = box(main)->results();
        // Waits until the list is both visible and filled, so callers can index rows right away.
        [&] { QTRY_VERIFY(list->isVisible() && list->count() > 0); }();
        return list;
    }

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        m_ids.clear();
        for (const char* book : {"Family", "Work"}) {
            m_f->folder.addRow("AddrBook", {{"AddrBookName", book}, {"AddrBookDesc", "People"}});
        }
        // Namesakes: by name the first would be opened, by ID the one found.
        add("first namesake", "Addresses",
            {{"ADBOOKID", "Work"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "John"}, {"CITY", "Denver"}});
        // The target has the same book, last name and first name as its namesake and differs only
        // by city and comment, so only the comment word can single it out.
        add("address", "Addresses",
            {{"ADBOOKID", "Work"},
             {"LASTNAME", "Smith"},
             {"FIRSTNAME", "John"},
             {"CITY", "Boston"},
             {"COMMENTS", "the harbourmaster"}});
        for (const char* schedule : {"Home", "Work"}) {
            m_f->folder.addRow("Schedule", {{"ScheduleName", schedule}, {"ScheduleDesc", "Plans"}});
        }
        // An entry on another day of the same schedule, to make sure the planner opens on the
        // right day.
        add("earlier entry", "ScheduleDetail",
            {{"ScheduleName", "Work"},
             {"ScheduleDate", "20261201"},
             {"ScheduleBeginTime", "9:00 Am"},
             {"ScheduleEndTime", "10:00 Am"},
             {"ScheduleEvent", "Standup"}});
        // Same day as the target but earlier, so a planner that selected the first entry of the
        // day would pick this one instead.
        add("first entry of the day", "ScheduleDetail",
            {{"ScheduleName", "Work"},
             {"ScheduleDate", "20261218"},
             {"ScheduleBeginTime", "9:00 Am"},
             {"ScheduleEndTime", "10:00 Am"},
             {"ScheduleEvent", "Review"}});
        // The event spans two lines, and "x-rays" sits on the second one; the search types it in
        // upper case.
        add("entry", "ScheduleDetail",
            {{"ScheduleName", "Work"},
             {"ScheduleDate", "20261218"},
             {"ScheduleBeginTime", "2:00 Pm"},
             {"ScheduleEndTime", "3:00 Pm"},
             {"ScheduleEvent", "Dentist\nbring the x-rays"}});
        // Both notes share the name "Ideas", so a note can only be told apart by its ID.
        add("first note", "NoteBook", {{"NoteBookName", "Ideas"}, {"NoteBookDesc", "Old"}, {"NoteBookMemo", "garden"}});
        add("note", "NoteBook",
            {{"NoteBookName", "Ideas"}, {"NoteBookDesc", "New"}, {"NoteBookMemo", "a quince tree"}});
        add("first person", "PersonalInfo", {{"UserLastName", "Adams"}, {"UserFirstName", "Ann"}});
        // "Strange" appears only in the doctor field, so finding this person depends on that field
        // being indexed.
        add("person", "PersonalInfo",
            {{"UserLastName", "Quill"}, {"UserFirstName", "Peter"}, {"UserDoctorName", "Strange"}});
    }

    void cleanup() { m_f.reset(); }

    void ctrlKAndTheEditMenuFocusTheBox()
    {
        TAddrBook1& main = shownMain();
        QVERIFY(box(main)->isVisible());
        // Focus is moved away first, so the menu action is what brings it back to the box.
        childOf<QWidget>(main, "CMBADDRESS")->setFocus();
        GuiFixture::trigger(&main, QStringLiteral("FindEverywhere1"));
        QCOMPARE(QApplication::focusWidget(), box(main));
        // A names window puts its own Edit menu in the frame's place: Ctrl+K still reaches the box.
        GuiFixture::trigger(&main, QStringLiteral("AddressesBtn"));
        QTRY_VERIFY(windowOf<TAddress1>(main) && windowOf<TAddress1>(main)->isAncestorOf(QApplication::focusWidget()));
        // The frame's own Edit menu is hidden at this point, so the shortcut cannot come from that
        // menu's action.
        QVERIFY(!main.findChild<QMenu*>(QStringLiteral("Edit1"))->menuAction()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_K, Qt::ControlModifier);
        QTRY_COMPARE(QApplication::focusWidget(), box(main));
    }

    // The first start on a file without the index builds it; the search then finds.
    void theFirstStartBuildsTheIndex()
    {
        QString error;
        // This is a connection of its own, opened before the main window is fetched, so it sees
        // the file as it was before any index build.
        auto db = DatabaseConnection::open(m_f->folder.connectionText(), error);
        QCOMPARE(SearchIndex::health(*db).value, SearchIndex::Health::Missing);
        TAddrBook1& main = shownMain();
        // Polls until the build that started with the window has finished.
        QTRY_COMPARE(SearchIndex::health(*db).value, SearchIndex::Health::Whole);
        // The build shows no prompt.
        QCOMPARE(Prompts::shown(), QStringList());
        QListWidget* list = search(main, QStringLiteral("quince"));
        QCOMPARE(list->count(), 2); // the heading and the note
    }

    // A larger file is indexed on a thread of its own, its progress in the status bar, the rest of the window waiting.
    void aLargerFileIsIndexedWithItsProgressShown()
    {
        TAddrBook1& main = shownMain();
        // Waits for any progress bar left from the start-up build to go away, so the check below
        // can only see a new one.
        QTRY_VERIFY(!main.findChild<QProgressBar*>(QStringLiteral("SearchIndexProgress")));
        // Dropping this table takes the index out of its whole state, so ensure has to rebuild it.
        m_f->folder.execute(QStringLiteral("DROP TABLE SearchIndexVersion"));
        bool shown = false;
        bool waited = false;
        // A zero-delay timer fires only once an event loop runs, which here means inside ensure
        // while the build is going on; that is how the window is sampled in the middle of the
        // build.
        QTimer::singleShot(0, &main, [&] {
            shown = main.findChild<QProgressBar*>(QStringLiteral("SearchIndexProgress")) != nullptr;
            waited = !main.menuBar()->isEnabled() && !main.centralWidget()->isEnabled();
        });
        // An empty string means ensure reported no error.
        QCOMPARE(IndexBuilding::ensure(main, m_f->folder.connectionText(), 0), QString());
        QVERIFY(shown);
        QVERIFY(waited);
        // Once ensure returns, the menu bar and the central widget are both enabled again.
        QVERIFY(main.menuBar()->isEnabled() && main.centralWidget()->isEnabled());
        QString error;
        auto db = DatabaseConnection::open(m_f->folder.connectionText(), error);
        QCOMPARE(SearchIndex::health(*db).value, SearchIndex::Health::Whole);
        QCOMPARE(search(main, QStringLiteral("quince"))->count(), 2);
    }

    void listsHitsByKindWithTheWordsMarked()
    {
        TAddrBook1& main = shownMain();
        QListWidget* list = search(main, QStringLiteral("harbour"));
        // Row 0 is the heading for the kind of record and row 1 is the single hit.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->data(HitDelegate::kHtmlRole).toString(), QStringLiteral("<i>Names and Addresses</i>"));
        const QString hit = list->item(1)->data(HitDelegate::kHtmlRole).toString();
        QVERIFY2(hit.startsWith(QStringLiteral("<b>Smith, John</b>")), qPrintable(hit));
        // The whole word "harbourmaster" is highlighted, not just the typed part "harbour".
        QVERIFY2(hit.contains(QStringLiteral("the <span style=\"font-weight:bold; background-color:#ffe680\">"
                                             "harbourmaster</span>")),
                 qPrintable(hit));
        QTest::keyClick(box(main), Qt::Key_Escape);
        QVERIFY(!list->isVisible());
        // Text that looks like markup, plus a quote, still leaves the hit in the list.
        QTest::keyClicks(box(main), QStringLiteral(" <b>\""));
        QTRY_VERIFY(list->isVisible());
        QVERIFY(list->item(1)->data(HitDelegate::kHtmlRole).toString().contains(QStringLiteral("harbourmaster")));
        QTest::keyClicks(box(main), QStringLiteral(" nothing"));
        // Adding a word that no record contains leaves only the "Nothing found" row.
        QTRY_VERIFY(list->item(0)->data(HitDelegate::kHtmlRole).toString().startsWith(QStringLiteral("Nothing found")));
    }

    void downAndEnterOpenTheRecord_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("record");
        // Two words narrow the match to the Boston Smith, since only that one has "harb" in it.
        QTest::newRow("address") << "smith harb"
                                 << "address";
        QTest::newRow("schedule entry") << "X-RAYS"
                                        << "entry";
        QTest::newRow("note") << "quince"
                              << "note";
        QTest::newRow("personal record") << "strange"
                                         << "person";
    }

    void downAndEnterOpenTheRecord()
    {
        QFETCH(QString, typed);
        QFETCH(QString, record);
        TAddrBook1& main = shownMain();
        QListWidget* list = search(main, typed);
        QTest::keyClick(box(main), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), list);
        // Down moves focus into the list and selects row 1, skipping the heading at row 0.
        QCOMPARE(list->currentRow(), 1);
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!list->isVisible());
        const qint64 id = m_ids[record];
        // A schedule entry opens the planner, so the check is on the planner's day and its
        // selected item's tag instead of a row ID.
        if (record == QLatin1String("entry")) {
            auto* window = windowOf<TSchdDetl1>(main);
            QVERIFY(window);
            QCOMPARE(window->scheduleName(), QStringLiteral("Work"));
            QCOMPARE(window->dayKey(), QStringLiteral("20261218"));
            const int selected = window->planner()->selectedItem();
            QVERIFY(selected >= 0);
            QCOMPARE(window->planner()->item(selected).tag, id);
        } else {
            // The three other windows are compared through their common RecordWindow base, by the
            // ID of the current row.
            RecordWindow* window =
                record == QLatin1String("address") ? static_cast<RecordWindow*>(windowOf<TAddress1>(main))
                : record == QLatin1String("note")  ? static_cast<RecordWindow*>(windowOf<TNoteBook1>(main))
                                                   : windowOf<TQorvinelm1>(main);
            QVERIFY(window);
            QVERIFY(window->isVisible());
            QCOMPARE(window->rows().value(QStringLiteral("ID")).toLongLong(), id);
        }
        QCOMPARE(Prompts::shown(), QStringList());
    }

    // A hit whose record went since the search says so, and opens nothing at another record.
    void aHitDeletedMeanwhileIsNamed()
    {
        TAddrBook1& main = shownMain();
        QListWidget* list = search(main, QStringLiteral("quince"));
        // The note is deleted after the list was built, so the list now holds a hit for a row that
        // no longer exists.
        m_f->folder.execute(QStringLiteral("DELETE FROM NoteBook WHERE ID = %1").arg(m_ids["note"]));
        QTest::keyClick(box(main), Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        // Exactly one prompt is shown.
        QCOMPARE(Prompts::shown().size(), 1);
        QVERIFY2(Prompts::shown().first().contains(QStringLiteral("no longer where it was found")),
                 qPrintable(Prompts::shown().first()));
    }
};

QTEST_MAIN(TestFindEverywhere)
#include "tst_find_everywhere.moc"
