// varnadesk-exchange FOLDER COMMAND FILE [options]: exports and imports the addresses (vCard, CSV) and the
// schedules (iCalendar) of FOLDER/Tolvamer.Mdb, for scripts and backups. It calls the same code as the
// organiser's File menu. "varnadesk-exchange FOLDER backup" makes the day's copy in FOLDER/Backups, as the
// organiser's first start of a day does, for a timer. A password, when the file has one, is read from standard
// input.

#include "PasswordInput.h"

#include "core/exchange/AddressExchange.h"
#include "core/exchange/ScheduleExchange.h"
#include "core/state/Clock.h"
#include "core/storage/Backups.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/FileLock.h"
#include "core/storage/Leftovers.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

namespace {

// Exit statuses, as the usage text promises; success is 0.
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// Prints the usage to standard error and returns the wrong-use status, so that callers can return
// it directly.
int usage(QTextStream& err)
{
    err << "Usage: varnadesk-exchange FOLDER COMMAND FILE [--book NAME | --schedule NAME] [--version 3.0|4.0] "
           "[--password] [--skip-duplicates]\n"
           "Commands:\n"
           "  export-vcard  writes the addresses of --book (every book without it) to FILE, vCard 3.0 or 4.0\n"
           "  import-vcard  adds the cards of FILE (vCard 2.1, 3.0 or 4.0) to --book\n"
           "  export-csv    writes the addresses of --book (every book without it) to FILE as CSV\n"
           "  import-csv    adds the rows of FILE, a CSV file with a header row, to --book\n"
           "  export-ics    writes the entries of --schedule (every schedule without it) to FILE as iCalendar\n"
           "  import-ics    adds the events of FILE to --schedule\n"
           "  backup        (without FILE) copies the database into FOLDER/Backups unless today's copy is there\n"
           "With --password the password of the database is read from standard input.\n"
           "With --skip-duplicates an address import leaves out each address the book already holds: the same last\n"
           "and first name with the same first e-mail or first phone number.\n"
           "An import adds everything or nothing, and nothing while an organiser has the database open.\n"
           "The exit status is 0 on success, 1 on failure, 2 on wrong use.\n";
    return kUsageError;
}

// The command line as parsed. The version defaults to vCard 3.0, and address imports add
// duplicates unless --skip-duplicates is given.
struct Request
{
    QString folder;
    QString command;
    QString file;
    QString book;
    QString schedule;
    QString version = QStringLiteral("3.0");
    bool password = false;
    AddressExchange::Duplicates duplicates = AddressExchange::Duplicates::Add;
};

bool parse(const QStringList& arguments, Request& request)
{
    QStringList positional;
    // Index 0 is the program. An option that takes a value consumes the next argument only when
    // one follows. Given last, as in "F export-csv out.csv --book", it falls to the unknown-option
    // branch and the line is refused.
    for (int index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        const bool hasValue = index + 1 < arguments.size();
        if (argument == u"--book" && hasValue) {
            request.book = arguments[++index];
        } else if (argument == u"--schedule" && hasValue) {
            request.schedule = arguments[++index];
        } else if (argument == u"--version" && hasValue) {
            request.version = arguments[++index];
        } else if (argument == u"--password") {
            request.password = true;
        } else if (argument == u"--skip-duplicates") {
            request.duplicates = AddressExchange::Duplicates::Skip;
        } else if (argument.startsWith(u"--")) {
            return false;
        } else {
            positional << argument;
        }
    }
    // backup takes only FOLDER and the command, and every other command also takes FILE. "F
    // backup" has 2 positionals and passes, while "F export-csv" has 2 and fails. value(1) is
    // empty when fewer than two were given, so no index goes out of range.
    const bool backup = positional.value(1) == u"backup";
    if (positional.size() != (backup ? 2 : 3) || (request.version != u"3.0" && request.version != u"4.0")) {
        return false;
    }
    // Made absolute so that the database path and the folder handed to the exchange code do not
    // depend on the working directory.
    request.folder = QDir(positional[0]).absolutePath();
    request.command = positional[1];
    request.file = positional.value(2);
    return true;
}

QString connectionFor(const Request& request)
{
    const QString database = QDir(request.folder).filePath(QStringLiteral("Tolvamer.Mdb"));
    if (!request.password) {
        return BaseConnectionString(database, request.folder);
    }
    // The password is read only here, after the argument checks. An input that ends before a line
    // gives an empty password.
    const QString password = readHiddenLine("Password: ").value_or(QString());
    return LoginConnectionString(password, QStringLiteral("Admin"), database, request.folder);
}

// The day's copy of the database, told as an exchange is: the copy's name, or why there is none.
ExchangeReport backUp(const QString& connection, const QString& folder)
{
    ExchangeReport report;
    // The report's error is whatever the once-a-day backup returns, and the last name copiesIn
    // gives is reported as the newest copy.
    report.error = Backups::backUpOncePerDay(connection, folder, Clock::now());
    const QStringList copies = Backups::copiesIn(Backups::folderIn(folder));
    if (report.ok() && !copies.isEmpty()) {
        report.notes << QStringLiteral("The newest copy is %1.").arg(copies.last());
    }
    return report;
}

// The report of COMMAND; false when the command is unknown or lacks the book or schedule it needs.
bool run(const Request& request, ExchangeReport& report)
{
    const QString& command = request.command;
    const bool importsAddresses = command == u"import-vcard" || command == u"import-csv";
    // Imports need a target: a book for vCard and CSV, a schedule for iCalendar. Returning false
    // sends main to the usage and status 2. Exports without --book or --schedule take every book
    // or schedule.
    if ((importsAddresses && request.book.isEmpty()) || (command == u"import-ics" && request.schedule.isEmpty())) {
        return false;
    }
    // An import writes: it waits for no organiser, but refuses while one has the file open.
    QString holder;
    // Only imports take the lock, and the unique_ptr keeps it until run returns, so the import
    // runs under it. For exports and backup, holder stays empty.
    const std::unique_ptr<FileLock> lock =
        importsAddresses || command == u"import-ics" ? FileLock::take(request.folder, holder) : nullptr;
    if (!holder.isEmpty()) {
        report.error = QStringLiteral("The database file %1 is open in %2, so nothing was imported: close the "
                                      "organiser first.")
                           .arg(QDir(request.folder).filePath(QStringLiteral("Tolvamer.Mdb")), holder);
        // Returns true, not false, because the command was well formed. main therefore reports the
        // error and exits with 1 rather than printing the usage.
        return true;
    }
    // Built after the lock check, so a refused import never asks for the password.
    const QString connection = connectionFor(request);
    // Runs before any command touches the database.
    Leftovers::removeIn(request.folder, connection);
    // Only export-vcard uses the version, and parse has already limited it to 3.0 or 4.0.
    const auto version = request.version == u"4.0" ? VCardMapping::Version::V40 : VCardMapping::Version::V30;
    if (command == u"backup") {
        report = backUp(connection, request.folder);
    } else if (command == u"export-vcard") {
        report = AddressExchange::exportVCard(connection, request.book, request.file, version);
    } else if (command == u"import-vcard") {
        report = AddressExchange::importVCard(connection, request.book, request.file, request.duplicates);
    } else if (command == u"export-csv") {
        report = AddressExchange::exportCsv(connection, request.book, request.file);
    } else if (command == u"import-csv") {
        report = AddressExchange::importCsv(connection, request.book, request.file, request.duplicates);
    } else if (command == u"export-ics") {
        report = ScheduleExchange::exportIcs(connection, request.schedule, request.file);
    } else if (command == u"import-ics") {
        report = ScheduleExchange::importIcs(connection, request.schedule, request.file);
    } else {
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Request request;
    ExchangeReport report;
    // Wrong use found by either step prints the usage and exits with 2, before anything is written
    // to standard output.
    if (!parse(QCoreApplication::arguments(), request) || !run(request, report)) {
        return usage(err);
    }
    if (!report.ok()) {
        err << "varnadesk-exchange: " << report.error << "\n";
        return kFailed;
    }
    // backup has no summary of records, so it prints its notes instead, which is an empty line
    // when no copy was found.
    out << (request.command == u"backup" ? report.notes.join(u'\n') : report.summary()) << "\n";
    return 0;
}
