// bench_generate FOLDER [--scale N]: lays down the large database the benchmarks measure against: 100 address
// books holding 100,000 addresses (the largest 10,000), 50 schedules with 50,000 entries (one of them 5,000
// over 400 dates), and 10,000 clip notes.
// --scale N (a whole number, 1 by default) multiplies only the addresses: N*100,000 in the same 100 books, the
// largest always holding a tenth (N*10,000) so the other 99 share the rest evenly. --scale 10 gives 1,000,000
// addresses: "Largest Book" with 100,000 and 99 books of 9,090 or 9,091. Scale 1 writes exactly the rows it
// always did, so measurements stay comparable.

#include "BenchClock.h"
#include "DatabaseSetup.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QRandomGenerator>
#include <QStringList>
#include <QTextStream>

#include <optional>

namespace {

// Row counts at scale 1. Of these, only kAddresses and kLargestBook are multiplied by --scale; the
// rest stay fixed at every scale.
constexpr int kBooks = 100;
constexpr int kAddresses = 100000;
constexpr int kLargestBook = 10000;
constexpr int kSchedules = 50;
constexpr int kEntries = 50000;
// The first 5,000 entries go to the busiest schedule, with dates cycling over 400 days, so days 0
// to 199 get 13 entries each and days 200 to 399 get 12.
constexpr int kBusiestSchedule = 5000;
constexpr int kBusiestDates = 400;
constexpr int kNotes = 10000;
// A progress line is printed after every 100,000 addresses, so scale 1 prints just one, after its
// last address.
constexpr int kProgressEvery = 100000;

const char* const kFirstNames[] = {"James",   "Mary",  "John",    "Patricia",  "Robert", "Jennifer",
                                   "Michael", "Linda", "William", "Elizabeth", "David",  "Barbara",
                                   "Richard", "Susan", "Joseph",  "Jessica",   "Thomas", "Sarah",
                                   "Charles", "Karen", "Zoë",     "Ann",       "Bob",    "Carl"};
const char* const kLastNames[] = {
    "Smith",     "Johnson", "Williams", "Brown",  "Jones",    "Garcia",  "Miller", "Davis",   "Rodriguez", "Martinez",
    "Hernandez", "Lopez",   "Gonzalez", "Wilson", "Anderson", "Thomas",  "Taylor", "Moore",   "Jackson",   "Martin",
    "Lee",       "Perez",   "Thompson", "White",  "Harris",   "Sanchez", "Clark",  "Ramirez", "Lewis",     "Robinson",
    "O'Brien",   "Walker",  "Young",    "Allen",  "King",     "Wright",  "Scott",  "Torres",  "Nguyen",    "Hill"};
const char* const kCities[] = {"Springfield", "Riverside", "Franklin", "Greenville", "Bristol",   "Clinton",
                               "Fairview",    "Salem",     "Madison",  "Georgetown", "Arlington", "Ashland"};
const char* const kStates[] = {"CA", "NY", "TX", "FL", "IL", "PA", "OH", "GA", "NC", "MI", "WA", "OR"};
const char* const kStreets[] = {"Main St", "Oak Ave", "Pine Rd", "Maple Dr", "Cedar Ln", "Elm St", "Park Blvd"};

// Returns one entry chosen uniformly from WORDS, with N taken from the array's size; each call
// draws from RANDOM, so the order of calls fixes the data.
template <std::size_t N> QString pick(QRandomGenerator& random, const char* const (&words)[N])
{
    return QString::fromUtf8(words[random.bounded(int(N))]);
}

// Holds one prepared statement for the life of the object. The chained calls bind numbered
// placeholders, insert runs the row, and any binding not set again carries over to the next row.
class Inserter
{
public:
    Inserter(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr); }
    ~Inserter() { sqlite3_finalize(m_statement); }

    Inserter& text(int index, const QString& value)
    {
        const QByteArray bytes = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because BYTES is destroyed
        // when this method returns.
        sqlite3_bind_text(m_statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Inserter& number(int index, double value)
    {
        sqlite3_bind_double(m_statement, index, value);
        return *this;
    }
    Inserter& integer(int index, qint64 value)
    {
        sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    void insert()
    {
        // The reset readies the statement to run again with the next row's bindings.
        sqlite3_step(m_statement);
        sqlite3_reset(m_statement);
    }

private:
    sqlite3_stmt* m_statement = nullptr;
};

// One fixed timestamp for every created and updated column, so the same arguments give the same
// rows.
const QString kNow = QStringLiteral("2026-12-01 09:00:00");

// Book 0 is the largest book; the others are padded to three digits, e.g. 7 gives "Book 007", so
// their names sort in number order.
QString bookName(int book)
{
    return book == 0 ? QStringLiteral("Largest Book") : QStringLiteral("Book %1").arg(book, 3, 10, QChar(u'0'));
}

QString scheduleName(int schedule)
{
    return schedule == 0 ? QStringLiteral("Busiest") : QStringLiteral("Schedule %1").arg(schedule, 2, 10, QChar(u'0'));
}

void addAddress(Inserter& addresses, QRandomGenerator& random, int book)
{
    // Last and first names are drawn into locals because each is used twice: in its own column and
    // in the email at column 9.
    const QString last = pick(random, kLastNames);
    const QString first = pick(random, kFirstNames);
    addresses.text(1, bookName(book))
        .text(2, last)
        .text(3, first)
        .text(4, QStringLiteral("%1 %2").arg(random.bounded(1, 9999)).arg(pick(random, kStreets)))
        .text(5, pick(random, kCities))
        .text(6, pick(random, kStates))
        .text(7, QString::number(random.bounded(10000, 99999)))
        .number(8, double(random.bounded(2000000000, 2099999999)) + 3000000000.0)
        .text(9, QStringLiteral("%1.%2@example.com").arg(first, last).toLower().remove(u'\''))
        .text(10, random.bounded(2) ? QStringLiteral("Friend") : QStringLiteral("Business"))
        .integer(11, random.bounded(2))
        .integer(12, random.bounded(2))
        .text(13, kNow)
        .text(14, kNow);
    addresses.insert();
}

// The rows go straight into the prepared statement, so a large scale costs time, not memory; the progress lines
// show a long run is still alive. On return the generator stands where scale 1 leaves it, so the schedules and
// notes that follow are the same at every scale.
void addBooksAndAddresses(sqlite3* db, QRandomGenerator& random, int scale, QTextStream& out)
{
    // The 100 books are written before any address, whose first column holds a book's name.
    Inserter books(db, "INSERT INTO AddrBook (AddrBookName, AddrBookDesc, DateCreated, DateUpdated) VALUES (?,?,?,?)");
    for (int book = 0; book < kBooks; ++book) {
        books.text(1, bookName(book))
            .text(2, QStringLiteral("Addresses of ") + bookName(book))
            .text(3, kNow)
            .text(4, kNow);
        books.insert();
    }
    Inserter addresses(db, "INSERT INTO Addresses (ADBOOKID, LASTNAME, FIRSTNAME, ADDRESS1, CITY, STATE, ZIP, "
                           "HOMEPHONE, ADEMAIL1, ADTYPE, BRTHCD, XMASCD, DateCreated, DateUpdated) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    // These counts are 64-bit because scale times 100,000 passes the int range from scale 21,475
    // on.
    const qint64 total = qint64(scale) * kAddresses;
    const qint64 largest = qint64(scale) * kLargestBook;
    // A copy of the generator, overwritten after the 100,000th address; since scale is at least 1,
    // that point is always reached.
    QRandomGenerator afterScaleOne = random;
    for (qint64 index = 0; index < total; ++index) {
        // The first LARGEST addresses go to book 0 and the rest round robin over books 1 to 99. At
        // scale 1 the 90,000 left split as 9 books of 910 and 90 of 909.
        addAddress(addresses, random, index < largest ? 0 : 1 + int((index - largest) % (kBooks - 1)));
        if (index + 1 == kAddresses) {
            afterScaleOne = random;
        }
        if ((index + 1) % kProgressEvery == 0) {
            out << "  " << index + 1 << " of " << total << " addresses\n";
            out.flush();
        }
    }
    // At scale 1 this changes nothing, since the copy was taken after the last address.
    random = afterScaleOne;
}

// SLOT counts quarter hours from midnight, shown on a 12-hour clock: 33 gives hour 8, minute 15,
// "8:15 Am"; 52 gives "1:00 Pm"; hours 0 and 12 show as 12.
QString slotText(int slot)
{
    const int hour = slot / 4;
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return QStringLiteral("%1:%2 %3").arg(twelve).arg((slot % 4) * 15, 2, 10, QChar(u'0')).arg(hour < 12 ? "Am" : "Pm");
}

void addSchedulesAndEntries(sqlite3* db, QRandomGenerator& random)
{
    Inserter schedules(db,
                       "INSERT INTO Schedule (ScheduleName, ScheduleDesc, DateCreated, DateUpdated) VALUES (?,?,?,?)");
    for (int schedule = 0; schedule < kSchedules; ++schedule) {
        schedules.text(1, scheduleName(schedule))
            .text(2, scheduleName(schedule) + QStringLiteral(" Description"))
            .text(3, kNow)
            .text(4, kNow);
        schedules.insert();
    }
    // The three font-style flags are literal zeros, so the eleven placeholders end with
    // DateCreated at 11.
    Inserter entries(db, "INSERT INTO ScheduleDetail (ScheduleName, ScheduleDate, ScheduleBeginTime, ScheduleEndTime, "
                         "ScheduleDateTimeDisp, ScheduleEvent, EventBkStrClr, EventTextClr, EventFont, EventFSize, "
                         "EventFItalic, EventFBold, EventFUndr, DateCreated) VALUES (?,?,?,?,?,?,?,?,?,?,0,0,0,?)");
    const QDate firstDay(2026, 1, 1);
    for (int index = 0; index < kEntries; ++index) {
        // Entries 0 to 4,999 go to schedule 0 on day INDEX % 400, without a draw. The rest go
        // round robin over schedules 1 to 49, starting at schedule 3 since 5,000 % 49 is 2, on a
        // random day 0 to 729 days after the first.
        const bool busiest = index < kBusiestSchedule;
        const int schedule = busiest ? 0 : 1 + index % (kSchedules - 1);
        const QDate day = firstDay.addDays(busiest ? index % kBusiestDates : random.bounded(730));
        // Slots 32 to 79 begin between 8:00 Am and 7:45 Pm; each entry ends two slots, or 30
        // minutes, later, so at the latest "8:15 Pm".
        const int slot = random.bounded(32, 80);
        const QTime begin(slot / 4, (slot % 4) * 15);
        entries.text(1, scheduleName(schedule))
            .text(2, day.toString(QStringLiteral("yyyyMMdd")))
            .text(3, slotText(slot))
            .text(4, slotText(slot + 2))
            .text(5, QDateTime(day, begin).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
            .text(6, QStringLiteral("Meeting with %1 %2").arg(pick(random, kFirstNames), pick(random, kLastNames)))
            .integer(7, 0xC0FFC0)
            .integer(8, 0)
            .text(9, QStringLiteral("Arial"))
            .integer(10, 10)
            .text(11, kNow);
        entries.insert();
    }
}

void addNotes(sqlite3* db)
{
    Inserter notes(db, "INSERT INTO NoteBook (NoteBookName, NoteBookDesc, NoteBookMemo, DateCreated, DateUpdated) "
                       "VALUES (?,?,?,?,?)");
    // Notes use no random draws; their names are padded to five digits, e.g. 42 gives "Note
    // 00042".
    for (int note = 0; note < kNotes; ++note) {
        notes.text(1, QStringLiteral("Note %1").arg(note, 5, 10, QChar(u'0')))
            .text(2, QStringLiteral("Description of note %1").arg(note))
            .text(3, QStringLiteral("The text of note %1, with a few words to make it a note.").arg(note))
            .text(4, kNow)
            .text(5, kNow);
        notes.insert();
    }
}

struct Options
{
    QString folder;
    int scale = 1;
};

// Skips the program name at 0. The first argument not starting with '-' is the folder, and --scale
// takes the next argument. A second folder, an unknown option or no folder at all gives none.
std::optional<Options> parseArguments(const QStringList& arguments)
{
    Options options;
    for (int index = 1; index < arguments.size(); ++index) {
        if (arguments[index] == u"--scale") {
            bool whole = false;
            // A missing value becomes 0, and text that is not a whole number, e.g. "1.5", leaves
            // WHOLE false; both are refused. A repeated --scale keeps the last value.
            options.scale = index + 1 < arguments.size() ? arguments[++index].toInt(&whole) : 0;
            if (!whole || options.scale < 1) {
                return std::nullopt;
            }
        } else if (options.folder.isEmpty() && !arguments[index].startsWith(u'-')) {
            options.folder = arguments[index];
        } else {
            return std::nullopt;
        }
    }
    if (options.folder.isEmpty()) {
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const std::optional<Options> options = parseArguments(QCoreApplication::arguments());
    if (!options) {
        QTextStream(stderr) << "Usage: bench_generate FOLDER [--scale N]  (N a whole number, at least 1)\n";
        return 2;
    }
    const QString& folder = options->folder;
    QDir().mkpath(folder);
    QString error;
    // The timing covers creating the database, every insert and the commit.
    const double elapsed = bench::millisecondsOf([&] {
        error = createDatabase(folder);
        if (!error.isEmpty()) {
            return;
        }
        sqlite3* db = nullptr;
        sqlite3_open(QDir(folder).filePath(QStringLiteral("Tolvamer.Mdb")).toUtf8().constData(), &db);
        // All rows go in one transaction, and the COMMIT's result decides whether an error is
        // reported.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // A fixed seed, so each run lays down the same rows.
        QRandomGenerator random(20261212);
        // The one generator passes through in this order, so the schedules draw from where the
        // addresses left it.
        addBooksAndAddresses(db, random, options->scale, out);
        addSchedulesAndEntries(db, random);
        addNotes(db);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            error = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_close(db);
    });
    if (!error.isEmpty()) {
        out << "bench_generate: " << error << "\n";
        return 1;
    }
    out << "generated " << qint64(options->scale) * kAddresses << " addresses, " << kEntries << " entries, " << kNotes
        << " notes in " << QString::number(elapsed / 1000.0, 'f', 2) << " s\n";
    return 0;
}
