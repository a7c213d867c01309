/*
 * A single Qt Test case showing that a sync run by the main window's own SyncSession, against a
 * local DavServer, updates a day planner that is already open and the schedule tree, without
 * reopening either. The test seeds a Work schedule with one entry, makes a Home collection on the
 * server, stores the account, then opens the planner before any sync. A first sync with pairing
 * brings Home into the tree. Next it puts an event into the collection paired with Work and syncs
 * again. The helpers build that event and read back names from the planner and the tree.
 */
#include "DavServer.h"
#include "GuiFixture.h"

#include "core/mail/MailSettings.h"
#include "core/navigation/NavigationModel.h"
#include "core/schedules/TimeSlots.h"
#include "core/state/Globals.h"
#include "core/storage/Database.h"
#include "core/sync/SyncRun.h"
#include "core/sync/SyncSession.h"
#include "core/sync/SyncState.h"
#include "ui/frame/AddrBook.h"
#include "ui/schedules/DayPlanner.h"
#include "ui/schedules/SchdDetl.h"

#include <QSignalSpy>
#include <QTest>

namespace {

QByteArray lunch()
{
    // A single event on 20261212, the same day as the seeded Standup, so it lands on the day the
    // planner already shows.
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Another Program//EN\r\nBEGIN:VEVENT\r\nUID:l\r\n"
           "DTSTAMP:20261201T000000Z\r\nDTSTART:20261212T120000\r\nDTEND:20261212T130000\r\nSUMMARY:Team lunch\r\n"
           "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

bool hasItem(const DayPlanner* day, const QString& text)
{
    for (int index = 0; index < day->itemCount(); ++index) {
        // value(0) gives an empty string for an item with no lines, so such an item never matches
        // a non-empty text.
        if (day->item(index).lines.value(0) == text) {
            return true;
        }
    }
    return false;
}

QStringList topNames(const NavigationModel* tree)
{
    QStringList names;
    for (int top = 0; top < tree->topCount(); ++top) {
        names << tree->topName(top);
    }
    return names;
}

} // namespace

// What the main window's sync session brings shows in the open windows without opening them again.
class TestSyncMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void anOpenPlannerAndTheTreeShowWhatASyncBrought()
    {
        GuiFixture fixture;
        DavServer server;
        // An empty error means the server started.
        QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
        fixture.folder.addRow("Schedule", {{"ScheduleName", "Work"}, {"ScheduleDesc", "Work"}});
        fixture.folder.addRow("ScheduleDetail", {{"ScheduleName", "Work"},
                                                 {"ScheduleDate", "20261212"},
                                                 {"ScheduleBeginTime", TimeSlots::twelveHour().at(40)},
                                                 {"ScheduleEndTime", TimeSlots::twelveHour().at(44)},
                                                 {"ScheduleEvent", "Standup"}});
        // 201 means the server created the collection; Home exists only on the server until a sync
        // brings it over.
        QCOMPARE(server.makeCollection("/tester/home/", false, "Home"), 201);
        MailSettings mail;
        mail.caFile = server.caFile();
        // An empty return means the settings were saved.
        QVERIFY(saveMailSettings(fixture.folder.path(), mail).isEmpty());
        const SyncAccount account{server.serverUrl().toString(), DavServer::user(), 0};
        QString error;
        const auto db = DatabaseConnection::open(fixture.folder.connectionText(), error);
        QVERIFY(db && SyncState::saveAccount(*db, account).isEmpty());

        TAddrBook1& main = fixture.mainWindow();
        // Set before the planner opens, so the planner opens on Work.
        globals().CurrentSchedule = QStringLiteral("Work");
        TSchdDetl1* planner = main.openPlannerWindow();
        QVERIFY(hasItem(planner->planner(), "Standup"));
        auto* session = main.findChild<SyncSession*>();
        QVERIFY(session);
        session->setPassword(DavServer::password());
        const DavSettings settings = SyncRun::settingsFor(account, fixture.folder.path());
        // The spy is created before start so that a quick finish is not missed; the lambda returns
        // false if start refuses or no finish arrives within 60 seconds.
        const auto syncOnce = [&](bool pairFirst) {
            QSignalSpy finished(session, &SyncSession::finished);
            return session->start(fixture.folder.connectionText(), settings, pairFirst) && finished.wait(60000);
        };

        // This first run pairs collections, and that pairing is what brings Home into the tree.
        QVERIFY(syncOnce(true));
        QVERIFY2(topNames(main.scheduleTree()).contains("Home"), qPrintable(topNames(main.scheduleTree()).join(u',')));

        QString work;
        // Picks the href of the collection paired with local Work; if there are several, the last
        // one wins, and it stays empty if there is none.
        for (const SyncCollection& pair : SyncState::collections(*db, error)) {
            work = pair.localName == u"Work" ? pair.href : work;
        }
        QCOMPARE(server.putResource(work + "l.ics", lunch()), 201);
        QVERIFY(syncOnce(false));
        // The planner pointer taken before the syncs now shows the new event, and the Standup
        // entry is still there.
        QVERIFY(hasItem(planner->planner(), "Team lunch"));
        QVERIFY(hasItem(planner->planner(), "Standup"));
    }
};

QTEST_MAIN(TestSyncMainWindow)

#include "tst_sync_main_window.moc"
