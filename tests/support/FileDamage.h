#pragma once

#include "core/storage/CipherSettings.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFile>
#include <QTest>

// Ways to give a test a database file with many pages, and to damage one of them as a failing disk would.

// Adds COUNT notes to the file at PATH straight through the engine, so that no connection of the organiser
// keeps its pages in memory: the next one reads them from the disk, as at a start of the program.
inline void addNotes(const QString& path, const QByteArray& password, int count)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    if (!password.isEmpty()) {
        applyKey(db, password, kCurrentCipher);
    }
    const QByteArray insert = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                              QByteArray::number(count) +
                              ") INSERT INTO NoteBook (NoteBookName, NoteBookMemo) "
                              "SELECT 'Note ' || i, printf('%.300c', 'x') FROM n";
    QCOMPARE(sqlite3_exec(db, insert.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Overwrites the page in the middle of the database file at PATH with garbage, as a failing disk would.
inline void damageMiddlePage(const QString& path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // A plain file gives its page size in the big-endian number at offset 16; a protected one hides it.
    const QByteArray header = file.read(18);
    const int pageSize =
        header.startsWith("SQLite format 3") ? (quint8(header[16]) << 8) | quint8(header[17]) : kCurrentCipher.pageSize;
    const qint64 pages = file.size() / pageSize;
    QVERIFY(pages > 4);
    QByteArray garbage(pageSize, '\0');
    for (int at = 0; at < pageSize; ++at) {
        garbage[at] = char((at * 7919 + 0x5A) & 0xFF);
    }
    QVERIFY(file.seek(pages / 2 * pageSize));
    QCOMPARE(file.write(garbage), qint64(pageSize));
}
