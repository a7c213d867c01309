/*
 * Splits the To text at semicolons in two ways: forSending() stops at the first blank piece, while
 * addressList() keeps blank pieces, drops only an empty last one and stops at 100. indexOf() and
 * isListed() search that address list.
 */
#include "core/mail/Recipients.h"

namespace Recipients {

namespace {
constexpr int kMaximumAddresses = 100;
}

QStringList forSending(const QString& toText)
{
    QStringList recipients;
    for (const QString& piece : toText.split(u';')) {
        if (piece.trimmed().isEmpty()) {
            // For "a@x;;b@y" the send goes to a@x alone, since the empty middle piece ends the
            // list.
            break;
        }
        recipients << piece;
    }
    return recipients;
}

QStringList addressList(const QString& toText)
{
    QStringList pieces = toText.split(u';');
    if (pieces.last().isEmpty()) {
        pieces.removeLast();
    }
    return pieces.mid(0, kMaximumAddresses);
}

std::optional<int> indexOf(const QString& toText, const QString& address)
{
    const QStringList list = addressList(toText);
    for (int index = 0; index < list.size(); ++index) {
        if (list[index].compare(address, Qt::CaseInsensitive) == 0) {
            return index;
        }
    }
    return std::nullopt;
}

bool isListed(const QString& toText, const QString& address)
{
    return address.isEmpty() || indexOf(toText, address).has_value();
}

} // namespace Recipients
