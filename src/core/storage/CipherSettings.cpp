#include "core/storage/CipherSettings.h"

// Defined before the include so that sqlite3.h declares sqlite3_key.
#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

void applyKey(sqlite3* db, const QByteArray& password, const CipherSettings& settings)
{
    sqlite3_key(db, password.constData(), int(password.size()));
    sqlite3_exec(db, settingsStatements(QStringLiteral("main"), settings).toUtf8().constData(), nullptr, nullptr,
                 nullptr);
}

QString settingsStatements(const QString& schema, const CipherSettings& settings)
{
    return QStringLiteral("PRAGMA %1.kdf_iter = %2; PRAGMA %1.cipher_page_size = %3;")
        .arg(schema)
        .arg(settings.kdfIterations)
        .arg(settings.pageSize);
}
