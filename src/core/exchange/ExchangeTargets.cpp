/*
 * Lists the names of address books or schedules by running one single-column query on a newly
 * opened connection.
 */
#include "core/exchange/ExchangeTargets.h"

#include "core/storage/Database.h"

namespace ExchangeTargets {

namespace {

Result<QStringList> names(const QString& connectionText, const QString& select)
{
    Result<QStringList> found;
    const auto db = DatabaseConnection::open(connectionText, found.error);
    // On a failed open, found goes back with no names and whatever error open wrote into it.
    if (!db) {
        return found;
    }
    SqlStatement rows(*db, select);
    while (rows.nextRow()) {
        found.value << rows.text(0);
    }
    // A query that fails after some rows still returns the names read so far, alongside its error.
    found.error = rows.error();
    return found;
}

} // namespace

Result<QStringList> books(const QString& connectionText)
{
    return names(connectionText, QStringLiteral("SELECT AddrBookName FROM AddrBook ORDER BY AddrBookName"));
}

Result<QStringList> schedules(const QString& connectionText)
{
    return names(connectionText, QStringLiteral("SELECT ScheduleName FROM Schedule ORDER BY ScheduleName"));
}

} // namespace ExchangeTargets
