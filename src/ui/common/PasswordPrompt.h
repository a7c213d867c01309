#pragma once

#include <QString>

class QWidget;

// The small sign-on dialog of a server: a password field under a line that says whose password it is, with OK and
// Cancel, shown through ModalDialog so that a test can type into it. The dialog is named NAME and titled TITLE;
// its field is "PasswordEdit".
namespace PasswordPrompt {

// The password typed; empty when the user gave up or typed none.
QString ask(QWidget* parent, const QString& name, const QString& title, const QString& line);

} // namespace PasswordPrompt
