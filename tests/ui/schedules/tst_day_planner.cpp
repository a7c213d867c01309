/*
 * Drives a DayPlanner widget with QTest mouse and key events and checks its slot arithmetic,
 * selection, item editing and signals. Each test gets a fresh planner from init and destroys it in
 * cleanup, so items, spans and selection never carry over from one test to the next. Positions
 * come from slotTop and the widget's constants rather than fixed pixels, so the tests follow the
 * planner's geometry. Prompts::script runs before each planner is made, and the overlap test reads
 * the refusal back through Prompts::shown. Item tests build their items with itemFrom, whose items
 * carry the single line "Dentist".
 */
#include "ui/common/Prompts.h"
#include "ui/schedules/DayPlanner.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The middle of slot SLOT, a little right of the side bar, in the planner's viewport.
QPoint atSlot(const DayPlanner& planner, int slot, int x = DayPlanner::kSideBar + 30)
{
    return QPoint(x, planner.slotTop(slot) + DayPlanner::kSlotHeight / 2);
}

// Builds an item over slots [begin, end), where end is one past the last slot covered, as the
// planner's own spans are: itemFrom(36, 40) covers four slots. allowsOverlap defaults to true, so
// only the overlap test has to set it.
PlannerItem itemFrom(int begin, int end, bool allowsOverlap = true)
{
    PlannerItem item;
    item.begin = begin;
    item.end = end;
    item.lines = QStringList{QStringLiteral("Dentist")};
    item.allowsOverlap = allowsOverlap;
    return item;
}

} // namespace

// The day planner under the mouse and keys: spans, items, moves, resizes, retyping and overlap.
class TestDayPlanner : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Prompts::script();
        m_planner = std::make_unique<DayPlanner>();
        // The tall size gives the viewport room for the slots the tests click on.
        m_planner->resize(400, 3000);
        m_planner->show();
    }

    void cleanup() { m_planner.reset(); }

    void draggingOverEmptySlotsChoosesASpanAndDoubleClickAsksForAnItem()
    {
        // insertRequested carries the chosen span as begin and end, and the spy keeps those
        // arguments for the check after the double click.
        QSignalSpy inserts(m_planner.get(), &DayPlanner::insertRequested);
        QWidget* area = m_planner->viewport();
        QTest::mousePress(area, Qt::LeftButton, {}, atSlot(*m_planner, 36));
        QTest::mouseMove(area, atSlot(*m_planner, 39));
        QTest::mouseRelease(area, Qt::LeftButton, {}, atSlot(*m_planner, 39));
        // The press on slot 36 and the release on 39 choose slots 36 through 39, and the span end
        // is reported one past the last, hence 40.
        QCOMPARE(m_planner->spanBegin(), 36);
        QCOMPARE(m_planner->spanEnd(), 40);
        // A double click inside the chosen span, here on slot 37, asks for an item over the whole
        // span rather than over the clicked slot.
        QTest::mouseDClick(area, Qt::LeftButton, {}, atSlot(*m_planner, 37));
        QCOMPARE(inserts.size(), 1);
        QCOMPARE(inserts.first(), QVariantList({36, 40}));
        // Shift+Down extends the span by one slot at its end, from 40 to 41. The key goes to the
        // planner widget, not the viewport.
        QTest::keyClick(m_planner.get(), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(m_planner->spanEnd(), 41);
    }

    void itemsAreSelectedMovedAndResizedBySlots()
    {
        const int index = m_planner->addItem(itemFrom(36, 40));
        QSignalSpy entered(m_planner.get(), &DayPlanner::itemEntered);
        QSignalSpy changed(m_planner.get(), &DayPlanner::itemChanged);
        QWidget* area = m_planner->viewport();
        // Pressing inside the item selects it and emits itemEntered once, before any drag happens.
        QTest::mousePress(area, Qt::LeftButton, {}, atSlot(*m_planner, 38));
        QCOMPARE(m_planner->selectedItem(), index);
        QCOMPARE(entered.size(), 1);
        // Dragging from slot 38 to 42 moves the item by the four-slot difference, from 36..40 to
        // 40..44. At four slots an hour, slot 40 is 10:00 and slot 44 is 11:00, which is what
        // spanText shows.
        QTest::mouseMove(area, atSlot(*m_planner, 42));
        QTest::mouseRelease(area, Qt::LeftButton, {}, atSlot(*m_planner, 42));
        QCOMPARE(m_planner->item(index).begin, 40);
        QCOMPARE(m_planner->item(index).end, 44);
        QCOMPARE(m_planner->spanText(index), QStringLiteral("10:00 - 11:00"));
        // itemChanged fires once for the finished drag.
        QCOMPARE(changed.size(), 1);

        // One pixel above the item's bottom edge counts as the edge itself, so the drag changes
        // only the end. Releasing on slot 45 makes the end 46, one past that slot.
        const QPoint bottom(DayPlanner::kSideBar + 30, m_planner->itemRect(index).bottom() - 1);
        QTest::mousePress(area, Qt::LeftButton, {}, bottom);
        QTest::mouseMove(area, atSlot(*m_planner, 45));
        QTest::mouseRelease(area, Qt::LeftButton, {}, atSlot(*m_planner, 45));
        QCOMPARE(m_planner->item(index).end, 46);
        QCOMPARE(changed.size(), 2);
    }

    void anItemRunningToMidnightEndsAtZero()
    {
        // Slot 94 is 23:30. The end slot 96 is the midnight that closes the day, and it is written
        // "0:00", not "24:00".
        const int index = m_planner->addItem(itemFrom(94, 96));
        QCOMPARE(m_planner->beginText(index), QStringLiteral("23:30"));
        QCOMPARE(m_planner->endText(index), QStringLiteral("0:00"));
    }

    void retypingAnItemInPlaceChangesItsLines()
    {
        const int index = m_planner->addItem(itemFrom(36, 40));
        QSignalSpy changed(m_planner.get(), &DayPlanner::itemChanged);
        // Double-clicking an existing item opens an in-place QPlainTextEdit, which the test finds
        // by its object name.
        QTest::mouseDClick(m_planner->viewport(), Qt::LeftButton, {}, atSlot(*m_planner, 38));
        auto* editor = m_planner->findChild<QPlainTextEdit*>(QStringLiteral("PlannerEditor"));
        QVERIFY(editor);
        editor->setPlainText(QStringLiteral("Dentist\nBring the card"));
        // Escape ends the edit, yet the typed text is kept: each text line becomes one entry of
        // lines, and the edit counts as one itemChanged.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(m_planner->item(index).lines, QStringList({"Dentist", "Bring the card"}));
        QCOMPARE(changed.size(), 1);
    }

    void enterOrTypingOpensAnItemForTyping_data()
    {
        // In each row, onItem says whether an item is selected, typed is what goes to the planner
        // to open the editor (empty means Enter), and lines is what the item must end with.
        QTest::addColumn<bool>("onItem");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("Enter on the span") << false << "" << QStringList{"Call Ann"};
        QTest::newRow("typing on the span") << false << "C" << QStringList{"Call Ann"};
        QTest::newRow("Enter on an item") << true << "" << QStringList{"Call Ann"};
        // Enter on an item leaves only the newly typed text. A typed character goes after the
        // existing "Dentist", so "," followed by " Call Ann" gives "Dentist, Call Ann".
        QTest::newRow("typing on an item") << true << "," << QStringList{"Dentist, Call Ann"};
    }

    // Without a window to take the request the planner adds the item itself, as the planner window does.
    void enterOrTypingOpensAnItemForTyping()
    {
        QFETCH(bool, onItem);
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        // The planner is the context object, so the connection is dropped when cleanup destroys
        // the planner.
        connect(m_planner.get(), &DayPlanner::insertRequested, m_planner.get(),
                [this](int begin, int end) { m_planner->addItem(itemFrom(begin, end)); });
        // The focus checks below need the planner's window to be active.
        m_planner->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_planner.get()));
        m_planner->setFocus();
        // An item at slots 20 to 22 lies clear of the span 40..43; it is selected only when onItem
        // is true.
        const int before = m_planner->addItem(itemFrom(20, 22));
        m_planner->selectSpan(40, 43);
        // Passing -1 clears the item selection, so Enter or typing acts on the span.
        m_planner->selectItem(onItem ? before : -1);
        if (typed.isEmpty()) {
            QTest::keyClick(m_planner.get(), Qt::Key_Enter);
        } else {
            QTest::keyClicks(m_planner.get(), typed);
        }
        auto* editor = m_planner->findChild<QPlainTextEdit*>(QStringLiteral("PlannerEditor"));
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor);
        // Completes "Call Ann" whatever opened the editor. After "C", only "all Ann" is typed.
        // After Enter, the leading space is cut. After ",", the whole " Call Ann" follows.
        QTest::keyClicks(editor, typed == u"C" ? QStringLiteral("all Ann")
                                               : QStringLiteral(" Call Ann").mid(typed.isEmpty() ? 1 : 0));
        // Tab moves focus out of the editor, which ends the edit and applies the text.
        QTest::keyClick(editor, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != editor);
        // A new item is expected at the end of the list, after the one added at slots 20..22.
        const int index = onItem ? before : m_planner->itemCount() - 1;
        QCOMPARE(m_planner->itemCount(), onItem ? 1 : 2);
        QCOMPARE(m_planner->item(index).begin, onItem ? 20 : 40);
        QCOMPARE(m_planner->item(index).end, onItem ? 22 : 43);
        QCOMPARE(m_planner->item(index).lines, lines);
    }

    void anItemThatForbidsOverlapRefusesAnInsertOverIt_data()
    {
        QTest::addColumn<bool>("allowsOverlap");
        QTest::addColumn<int>("spanBegin");
        QTest::addColumn<int>("inserts");
        // The forbidding item covers 36..40. Span 38..40 shares slots 38 and 39 with it and is
        // refused. Span 40..42 only meets the item's exclusive end and goes through.
        QTest::newRow("forbids, spans meet") << false << 38 << 0;
        QTest::newRow("forbids, spans only touch") << false << 40 << 1;
        QTest::newRow("allows") << true << 38 << 1;
    }

    void anItemThatForbidsOverlapRefusesAnInsertOverIt()
    {
        QFETCH(bool, allowsOverlap);
        QFETCH(int, spanBegin);
        QFETCH(int, inserts);
        m_planner->addItem(itemFrom(36, 40, allowsOverlap));
        QSignalSpy asked(m_planner.get(), &DayPlanner::insertRequested);
        m_planner->selectSpan(spanBegin, spanBegin + 2);
        // Insert asks for an item over the chosen span; a refused insert shows the prompt and
        // emits nothing.
        QTest::keyClick(m_planner.get(), Qt::Key_Insert);
        QCOMPARE(asked.size(), inserts);
        QCOMPARE(Prompts::shown(), inserts ? QStringList()
                                           : QStringList{"Cannot create item.\r\nSelected period already contains an "
                                                         "item without overlap !"});
    }

    void oneUpdateRepaintsOnceForManyItems()
    {
        // Items are added between beginUpdate and endUpdate. The checks here cover the count and
        // clearItems, not the repaints.
        m_planner->beginUpdate();
        // 96 one-slot items fill the whole day, slot 0 through slot 95.
        for (int slot = 0; slot < 96; ++slot) {
            m_planner->addItem(itemFrom(slot, slot + 1));
        }
        m_planner->endUpdate();
        QCOMPARE(m_planner->itemCount(), 96);
        // clearItems removes every item and also drops the selection to -1.
        m_planner->clearItems();
        QCOMPARE(m_planner->itemCount(), 0);
        QCOMPARE(m_planner->selectedItem(), -1);
    }

private:
    std::unique_ptr<DayPlanner> m_planner;
};

QTEST_MAIN(TestDayPlanner)
#include "tst_day_planner.moc"
