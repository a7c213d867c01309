// varnadesk-sync FOLDER [options]: one sync of the address books and schedules of FOLDER/Tolvamer.Mdb with the
// CardDAV and CalDAV server the organiser's account names, for scripts and timers. It calls the same code as the
// organiser.

#include "PasswordInput.h"

#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"
#include "core/storage/Leftovers.h"
#include "core/sync/SyncRun.h"
#include "core/sync/SyncState.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QTextStream>

namespace {

// Exit statuses matching the usage text; 0 is success.
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

int usage(QTextStream& err)
{
    err << "Usage: varnadesk-sync FOLDER [--password] [--database-password] [--server URL --user NAME] [--pair]\n"
           "Syncs the address books and schedules of FOLDER/Tolvamer.Mdb with their collections on the account's\n"
           "server.\n"
           "  --password           reads the server's password from standard input\n"
           "  --database-password  reads the database's password from standard input (before the server's)\n"
           "  --server, --user     set up the account first: the server's URL and the user name\n"
           "  --pair               first pairs every book and schedule without a collection with a new one, and\n"
           "                       takes in every collection without a book or schedule as a new one\n"
           "The certificate authorities are the system's and the CA file of the e-mail settings.\n"
           "The exit status is 0 on success, 1 on failure, 2 on wrong use.\n";
    return kUsageError;
}

struct Request
{
    QString folder;
    // Filled only from --server and --user. When both are empty, prepare keeps the account already
    // stored.
    SyncAccount account;
    bool serverPassword = false;
    bool databasePassword = false;
    bool pair = false;
};

bool parse(const QStringList& arguments, Request& request)
{
    QStringList positional;
    // Index 0 is the program. --server or --user given last, with no value after it, falls to the
    // unknown-option branch and the line is refused.
    for (int index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        const bool hasValue = index + 1 < arguments.size();
        if (argument == u"--server" && hasValue) {
            request.account.serverUrl = arguments[++index];
        } else if (argument == u"--user" && hasValue) {
            request.account.user = arguments[++index];
        } else if (argument == u"--password") {
            request.serverPassword = true;
        } else if (argument == u"--database-password") {
            request.databasePassword = true;
        } else if (argument == u"--pair") {
            request.pair = true;
        } else if (argument.startsWith(u"--")) {
            return false;
        } else {
            positional << argument;
        }
    }
    if (positional.size() != 1 || request.account.serverUrl.isEmpty() != request.account.user.isEmpty()) {
        return false;
    }
    // Made absolute so that the database path does not depend on the working directory.
    request.folder = QDir(positional[0]).absolutePath();
    return true;
}

// Opens the database, sets up the account when asked, and signs on; an error text, empty on success.
QString prepare(const Request& request, std::shared_ptr<DatabaseConnection>& db, DavSettings& settings)
{
    const QString database = QDir(request.folder).filePath(QStringLiteral("Tolvamer.Mdb"));
    // The database password is read before the server's. Piped input therefore gives it on the
    // first line and the server's on the second, as the usage says.
    const QString connection = request.databasePassword
                                   ? LoginConnectionString(readHiddenLine("Database password: ").value_or(QString()),
                                                           QStringLiteral("Admin"), database, request.folder)
                                   : BaseConnectionString(database, request.folder);
    // Runs before the database is opened.
    Leftovers::removeIn(request.folder, connection);
    QString error;
    db = DatabaseConnection::open(connection, error);
    if (!db) {
        return error;
    }
    if (!request.account.serverUrl.isEmpty()) {
        // The account given on the command line is stored first and then read back below, so the
        // sync uses it as stored.
        error = SyncState::saveAccount(*db, request.account);
    }
    const std::optional<SyncAccount> account = SyncState::account(*db, error);
    if (!account) {
        // An empty error with no account means none was ever set up, and that case gets its own
        // hint.
        return error.isEmpty() ? QStringLiteral("No sync account is set up: give --server and --user.") : error;
    }
    settings = SyncRun::settingsFor(*account, request.folder);
    if (request.serverPassword) {
        // End of input gives an empty password rather than stopping.
        settings.password = readHiddenLine("Server password: ").value_or(QString());
    }
    return {};
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    Request request;
    if (!parse(QCoreApplication::arguments(), request)) {
        return usage(err);
    }
    std::shared_ptr<DatabaseConnection> db;
    DavSettings settings;
    if (const QString error = prepare(request, db, settings); !error.isEmpty()) {
        err << "varnadesk-sync: " << error << "\n";
        return kFailed;
    }
    // One client serves both the pairing and the sync.
    DavClient client(settings);
    if (request.pair) {
        QStringList done;
        const DavError error = SyncRun::pairAll(*db, client, done);
        // The lines of what was paired are printed even when pairing then fails, so a partial
        // pairing is still reported.
        for (const QString& line : done) {
            out << line << "\n";
        }
        if (!error.ok()) {
            err << "varnadesk-sync: " << error.message << "\n";
            // A failed pairing ends the run before any sync.
            return kFailed;
        }
    }
    // On success the summary goes to standard output; on failure it goes to standard error with
    // status 1.
    const SyncReport report = SyncRun::syncAll(*db, client);
    if (!report.ok()) {
        err << "varnadesk-sync: " << report.summary() << "\n";
        return kFailed;
    }
    out << report.summary() << "\n";
    return 0;
}
