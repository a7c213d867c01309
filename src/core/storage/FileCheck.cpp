/*
 * Runs the engine's quick check on an open database and turns its report into one short message,
 * empty when the file is whole. The handle form does the check, the connection form wraps its
 * answer in a sentence naming the file, and the connection-text form opens the file first, so that
 * a file that will not open gives the open's own error.
 */
#include "core/storage/FileCheck.h"

#include "core/storage/Database.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QStringList>

namespace {

// The check names every fault it finds; the first few say enough.
constexpr int kFaultsShown = 3;

} // namespace

namespace FileCheck {

QString damageOf(sqlite3* db)
{
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) != SQLITE_OK) {
        return QString::fromUtf8(sqlite3_errmsg(db));
    }
    QStringList faults;
    // Starts as a row so that a loop ended by the count of faults, and not by the engine, is not
    // taken for a failed step.
    int stepped = SQLITE_ROW;
    while (faults.size() < kFaultsShown && (stepped = sqlite3_step(check)) == SQLITE_ROW) {
        // A row may hold several faults, a line each, under a heading that names the schema.
        const QString found = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)));
        for (const QString& line : found.split(u'\n', Qt::SkipEmptyParts)) {
            if (!line.startsWith(QStringLiteral("***"))) {
                faults << line.trimmed();
            }
        }
    }
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE) {
        faults << QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(check);
    if (faults.isEmpty()) {
        return QStringLiteral("the check gave no answer");
    }
    // A whole file answers with the single row ok; one row can add several faults past three, so
    // only the first three are joined.
    return faults == QStringList{QStringLiteral("ok")} ? QString()
                                                       : faults.mid(0, kFaultsShown).join(QStringLiteral("; "));
}

QString damageOf(DatabaseConnection& connection)
{
    const QString damage = damageOf(connection.handle());
    return damage.isEmpty() ? QString()
                            : QStringLiteral("The database file %1 is damaged: %2.").arg(connection.path(), damage);
}

QString damageOf(const QString& connectionText)
{
    QString error;
    const std::shared_ptr<DatabaseConnection> connection = DatabaseConnection::open(connectionText, error);
    return connection ? damageOf(*connection) : error;
}

} // namespace FileCheck
