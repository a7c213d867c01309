// varnadesk-setup FOLDER [--password]: lays down an empty Tolvamer.Mdb, as an installer would. The password
// is read from standard input, never from the command line, where the process list and the shell's history
// would show it.

#include "DatabaseSetup.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>

#include <termios.h>
#include <unistd.h>

#include <optional>

namespace {

constexpr int kUsageError = 2;

int usage(QTextStream& err)
{
    err << "Usage: varnadesk-setup FOLDER [--password]\n"
           "Creates FOLDER/Tolvamer.Mdb with every table of Varnadesk. With --password the file is protected by a "
           "password read from standard input: typed without echo on a terminal, or the first line of a pipe.\n";
    return kUsageError;
}

// One line of standard input, without its line end; with the terminal's echo off while it is typed.
std::optional<QString> readLine(const char* prompt)
{
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        QTextStream(stderr) << prompt << Qt::flush;
    }
    QTextStream in(stdin);
    QString line;
    const bool read = in.readLineInto(&line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        QTextStream(stderr) << "\n";
    }
    return read ? std::optional(line) : std::nullopt;
}

// The password to protect the file with; on a terminal it is typed twice, so that a slip cannot lock the user out.
std::optional<QString> readPassword(QTextStream& err)
{
    const std::optional<QString> password = readLine("Password: ");
    if (!password || password->isEmpty()) {
        err << "--password needs a password on standard input.\n";
        return std::nullopt;
    }
    if (isatty(STDIN_FILENO) && readLine("Password again: ") != password) {
        err << "The two passwords differ.\n";
        return std::nullopt;
    }
    return password;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    const bool protect = arguments.removeAll(QStringLiteral("--password")) > 0;
    if (arguments.size() != 1 || arguments[0].startsWith(u'-')) {
        return usage(err);
    }
    QString password;
    if (protect) {
        const std::optional<QString> typed = readPassword(err);
        if (!typed) {
            return kUsageError;
        }
        password = *typed;
    }
    const QString error = createDatabase(arguments[0], password);
    if (!error.isEmpty()) {
        err << error << "\n";
        return 1;
    }
    out << "Created " << arguments[0] << "/Tolvamer.Mdb" << (password.isEmpty() ? "" : ", protected by a password")
        << ".\n";
    return 0;
}
