// bench_planner FOLDER: loading a day of the busiest schedule of the large database (5,000 entries over
// 400 dates, calendar marks and date list included) against reading the same rows straight through SQLite.

#include "BenchClock.h"
#include "BenchRaw.h"
#include "BenchStart.h"

#include "core/state/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/schedules/DayPlanner.h"
#include "ui/schedules/SchdDetl.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QTextStream>

#include <algorithm>
#include <vector>

namespace {

// Nine runs, an odd count, so the sorted opening times below have a single middle value, the fifth
// smallest.
constexpr int kRuns = 9;

// Reads the same columns with the same NOCASE filter and ordering as a full read of the schedule,
// stepped to the end by bench::stepAllText. The caller ignores the count it returns, since only
// the time matters.
qint64 readRaw(sqlite3* db)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(
        db,
        "SELECT ID, ScheduleName, ScheduleDate, ScheduleBeginTime, ScheduleEndTime, ScheduleDateTimeDisp, "
        "ScheduleEvent, EventBkStrClr, EventTextClr, EventFont, EventFItalic, EventFBold, EventFUndr, "
        "EventFSize, DateCreated FROM ScheduleDetail WHERE ScheduleName = 'Busiest' COLLATE NOCASE "
        "ORDER BY ScheduleName COLLATE NOCASE, ScheduleDate COLLATE NOCASE, ScheduleBeginTime COLLATE NOCASE",
        -1, &statement, nullptr);
    const qint64 characters = bench::stepAllText(statement);
    sqlite3_finalize(statement);
    return characters;
}

} // namespace

int main(int argc, char* argv[])
{
    bench::WindowStart start(argc, argv, "bench_planner");
    if (!start.started()) {
        return 2;
    }
    QTextStream& out = start.out();
    TAddrBook1 main;
    main.show();
    // Set before the first planner opens, because the check at the end expects this schedule's 400
    // dates.
    globals().CurrentSchedule = QStringLiteral("Busiest");

    std::vector<double> opens;
    for (int run = 0; run < kRuns; ++run) {
        TSchdDetl1* window = nullptr;
        // Only the opening is inside the timed lambda.
        opens.push_back(bench::millisecondsOf([&] { window = main.openPlannerWindow(); }));
        // Closing the parent and then flushing DeferredDelete events destroys anything the close
        // queued for deletion. Each run therefore opens into the same state rather than beside
        // earlier windows.
        window->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Sorting makes opens[opens.size() / 2] the median: with nine runs, index 4.
    std::sort(opens.begin(), opens.end());

    // This planner stays open for the rest of the run, and each click of TSwitchBtn is timed as
    // loading one day.
    TSchdDetl1* planner = main.openPlannerWindow();
    auto* dateButton = planner->findChild<QAbstractButton*>(QStringLiteral("TSwitchBtn"));
    const double day = bench::medianMilliseconds(kRuns, [&] { dateButton->click(); });
    const qsizetype dates = planner->dates().size();

    sqlite3* db = nullptr;
    // Read-only, because the raw side only selects; the connection is closed as soon as the raw
    // reads are timed.
    sqlite3_open_v2(start.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const double raw = bench::medianMilliseconds(kRuns, [&] { readRaw(db); });
    sqlite3_close(db);
    // A recorded prompt fails the run just as a wrong date count does, and both are printed.
    if (dates != 400 || !Prompts::shown().isEmpty()) {
        out << "the busiest schedule did not load: " << dates << " dates " << Prompts::shown().join(u'|') << "\n";
        return 1;
    }
    out << "dates " << dates << ", items on the day " << planner->planner()->itemCount() << "\n";
    out << "open the planner median " << QString::number(opens[opens.size() / 2], 'f', 1) << " ms\n";
    out << "load a day median " << QString::number(day, 'f', 2) << " ms\n";
    out << "raw read of the schedule median " << QString::number(raw, 'f', 2) << " ms\n";
    out << "ratio " << QString::number(day / raw, 'f', 2) << "\n";
    return 0;
}
