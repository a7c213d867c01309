#pragma once

#include "core/storage/CipherSettings.h"

#ifndef SQLITE_HAS_CODEC
#define SQLITE_HAS_CODEC 1
#endif
#include <sqlite3.h>

#include <QFile>
#include <QString>

#include <optional>

// The memo of the one note in the raw file at PATH opened with PASSWORD under exactly SETTINGS; none when the file
// does not open so. Read past the program's own opening, which tries every generation of settings.
inline std::optional<QString> noteUnder(const QString& path, const QByteArray& password, const CipherSettings& settings)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (!password.isEmpty()) {
        applyKey(db, password, settings);
    }
    sqlite3_stmt* memo = nullptr;
    std::optional<QString> found;
    if (sqlite3_prepare_v2(db, "SELECT NoteBookMemo FROM NoteBook", -1, &memo, nullptr) == SQLITE_OK &&
        sqlite3_step(memo) == SQLITE_ROW) {
        found = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(memo, 0)));
    }
    sqlite3_finalize(memo);
    sqlite3_close(db);
    return found;
}
