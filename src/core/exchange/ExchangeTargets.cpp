#include "core/exchange/ExchangeTargets.h"

#include "core/storage/Database.h"

namespace ExchangeTargets {

namespace {

QStringList names(const QString& connectionText, const QString& select, QString& error)
{
    const auto db = DatabaseConnection::open(connectionText, error);
    if (!db) {
        return {};
    }
    SqlStatement rows(*db, select);
    QStringList found;
    while (rows.nextRow()) {
        found << rows.text(0);
    }
    error = rows.error();
    return found;
}

} // namespace

QStringList books(const QString& connectionText, QString& error)
{
    return names(connectionText, QStringLiteral("SELECT AddrBookName FROM AddrBook ORDER BY AddrBookName"), error);
}

QStringList schedules(const QString& connectionText, QString& error)
{
    return names(connectionText, QStringLiteral("SELECT ScheduleName FROM Schedule ORDER BY ScheduleName"), error);
}

} // namespace ExchangeTargets
