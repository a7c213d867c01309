/*
 * Reads one line of standard input. When that input is a terminal, echo is switched off for the
 * read and the saved settings are put back after it. The prompt and the closing line end go to
 * standard error.
 */
#include "PasswordInput.h"

#include <QTextStream>

#include <termios.h>
#include <unistd.h>

std::optional<QString> readHiddenLine(const char* prompt)
{
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
        QTextStream(stderr) << prompt << Qt::flush;
    }
    static QTextStream in(stdin); // one stream: a stream reads ahead, and a second one would miss those lines
    QString line;
    const bool read = in.readLineInto(&line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        QTextStream(stderr) << "\n";
    }
    return read ? std::optional(line) : std::nullopt;
}
