#pragma once

#include <QString>

#include <exception>

namespace MailErrors {
// What a mail call gives back when the user ended it.
inline const QString kCancelled = QStringLiteral("Cancelled. ");
// What a mail call gives back when the server refused the user name or the password.
inline const QString kRefused = QStringLiteral("The mail server refused the user name or the password. ");
} // namespace MailErrors

// One clear text for a failure of the mail library: a refused password, a server that cannot be reached,
// a certificate that is not trusted, or the server's own complaint. CANCELLED says the user ended the call.
QString describeMailFailure(const std::exception_ptr& failure, bool cancelled);
