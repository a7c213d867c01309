#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

// One writer per database file: an exclusive lock on the side file Tolvamer.lock beside Tolvamer.Mdb, which
// names its holder (process id, program, host). The organiser holds it for its session, the tools while they
// write. The kernel lets go of it when the holder ends, however it ends, so a killed holder never blocks; a
// holder that ends in order removes the side file too.
class FileLock
{
public:
    // Takes the lock of PROGRAMFOLDER's file. None when another holds it, with HOLDER naming that process
    // ("process 412 (varnadesk) on desk"); none with HOLDER empty when the side file cannot be made or locked
    // (a folder that cannot be written, where nobody can write the database either).
    static std::unique_ptr<FileLock> take(const QString& programFolder, QString& holder);

    // PROGRAMFOLDER/Tolvamer.lock.
    static QString pathIn(const QString& programFolder);

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    FileLock(int descriptor, const QByteArray& path);

    int m_descriptor;
    QByteArray m_path;
};
