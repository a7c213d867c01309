#pragma once

#include <QString>

#include <optional>

// One line of standard input, without its line end; on a terminal PROMPT is shown and the typing is not
// echoed. None at the end of the input. Passwords come this way, never from the command line, where the
// process list and the shell's history would show them.
std::optional<QString> readHiddenLine(const char* prompt);
