#pragma once

#include <QString>

#include <exception>

// One clear text for a failure of the mail library: a refused password, a server that cannot be reached,
// a certificate that is not trusted, or the server's own complaint. CANCELLED says the user ended the call.
QString describeMailFailure(const std::exception_ptr& failure, bool cancelled);
