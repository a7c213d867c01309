#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The To text of the e-mail window, "a@x.com;b@y.com", read two ways.
namespace Recipients {

// The recipients a send goes to: the pieces between ";" from the left, each unchanged (blanks kept),
// up to the end of the text or the first piece that is blank.
QStringList forSending(const QString& toText);

// The address list: the pieces between ";", at most the first 100, untrimmed, without an empty last one.
QStringList addressList(const QString& toText);

// The place of ADDRESS in the address list, comparing without regard to letter case.
std::optional<int> indexOf(const QString& toText, const QString& address);

// Whether ADDRESS is in the address list; an empty address always counts as found.
bool isListed(const QString& toText, const QString& address);

} // namespace Recipients
