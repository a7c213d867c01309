#pragma once

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFile>
#include <QString>

// Another program's hold on a database file: an exclusive lock taken through a connection of its own, kept
// until release() or the end of the object's life.
class ExclusiveLock
{
public:
    explicit ExclusiveLock(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ExclusiveLock()
    {
        release();
        sqlite3_close(m_db);
    }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    bool held() const { return m_held; }
    void release()
    {
        if (m_held) {
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
            m_held = false;
        }
    }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};
