// varnadesk-setup FOLDER [--password]: lays down an empty Tolvamer.Mdb, as an installer would.
// varnadesk-setup FOLDER --rekey: writes the file anew under the current key settings, with a new password.
// Passwords are read from standard input, never from the command line, where the process list and the
// shell's history would show them.

#include "DatabaseSetup.h"
#include "PasswordInput.h"

#include "core/state/ProgramFolder.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Leftovers.h"
#include "core/storage/Rekey.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <unistd.h>

#include <optional>

namespace {

// Wrong use and a missing or mismatched password both end with this status; other failures end
// with 1.
constexpr int kUsageError = 2;

int usage(QTextStream& err)
{
    err << "Usage: varnadesk-setup FOLDER [--password]\n"
           "       varnadesk-setup FOLDER --rekey\n"
           "Creates FOLDER/Tolvamer.Mdb with every table of Varnadesk. With --password the file is protected by a "
           "password read from standard input: typed without echo on a terminal, or the first line of a pipe.\n"
           "With --rekey the existing file is written anew under the current key settings: standard input gives the "
           "current password (an empty line for none), then the new one (an empty line removes the protection). "
           "A copy goes into FOLDER/Backups first. While an organiser or another tool has the file open, it is left "
           "as it is and the message names that process.\n";
    return kUsageError;
}

// A password to protect the file with; on a terminal it is typed twice, so that a slip cannot lock the user out.
std::optional<QString> readNewPassword(QTextStream& err, const char* prompt, bool mayBeEmpty)
{
    // End of input fails, and so does an empty line unless mayBeEmpty is set. Creating with
    // --password needs a real password, while a rekey may take an empty one to remove the
    // protection.
    const std::optional<QString> password = readHiddenLine(prompt);
    if (!password || (!mayBeEmpty && password->isEmpty())) {
        err << "A password is needed on standard input.\n";
        return std::nullopt;
    }
    // The second line is asked for only on a terminal, so a pipe gives one line. The optionals
    // compare equal only when both hold the same text, so input that ends at "Again:" also counts
    // as a difference.
    if (isatty(STDIN_FILENO) && readHiddenLine("Again: ") != password) {
        err << "The two passwords differ.\n";
        return std::nullopt;
    }
    return password;
}

int create(const QString& folder, bool protect, QTextStream& out, QTextStream& err)
{
    QString password;
    // Without --password the password stays empty, and createDatabase makes an unprotected file.
    if (protect) {
        const std::optional<QString> typed = readNewPassword(err, "Password: ", false);
        if (!typed) {
            // A missing password is reported as wrong use, status 2.
            return kUsageError;
        }
        password = *typed;
    }
    const QString error = createDatabase(folder, password);
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    out << "Created " << folder << "/Tolvamer.Mdb" << (password.isEmpty() ? "" : ", protected by a password") << ".\n";
    return 0;
}

int rekey(const QString& folder, QTextStream& out, QTextStream& err)
{
    // Order matters for piped input: the first line is the current password and the second the new
    // one, and on a terminal a third line repeats the new one. When the first line is missing, the
    // new password is not read at all.
    const std::optional<QString> current = readHiddenLine("Current password (none: Enter): ");
    const std::optional<QString> next =
        current ? readNewPassword(err, "New password (none: Enter): ", true) : std::nullopt;
    if (!next) {
        err << "--rekey needs the current and the new password on standard input.\n";
        return kUsageError;
    }
    // Run with the current password, before the file is written anew.
    Leftovers::removeIn(folder, LoginConnectionString(*current, {}, databasePathIn(folder), folder));
    QString copiesRemoved;
    // The current time is passed in explicitly. copiesRemoved receives a text that is printed
    // below when it is not empty.
    const QString error = rekeyDatabase(folder, *current, *next, QDateTime::currentDateTime(), &copiesRemoved);
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    out << "Wrote " << folder << "/Tolvamer.Mdb anew"
        << (next->isEmpty() ? ", unprotected" : ", protected by the new password")
        << "; a copy of the old file, protected like the new one, is in " << folder << "/Backups.\n";
    if (!copiesRemoved.isEmpty()) {
        out << copiesRemoved << "\n";
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // mid(1) drops the program name, and removeAll lets each flag stand anywhere and any number of
    // times.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool protect = arguments.removeAll(QStringLiteral("--password")) > 0;
    const bool rewrite = arguments.removeAll(QStringLiteral("--rekey")) > 0;
    // What is left must be exactly the folder. An unknown option such as --force remains and
    // starts with a dash, and --password together with --rekey is refused; both cases give the
    // usage.
    if (arguments.size() != 1 || arguments[0].startsWith(u'-') || (protect && rewrite)) {
        return usage(err);
    }
    return rewrite ? rekey(arguments[0], out, err) : create(arguments[0], protect, out, err);
}
