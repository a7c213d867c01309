#include "core/storage/FileLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 kLongestHolderText = 1024;
constexpr int kAttempts = 5;

// What the holder writes into the side file: its process id, program and host, a line each.
QByteArray holderText()
{
    const QString program =
        QCoreApplication::instance() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName() : QString();
    return QStringLiteral("%1\n%2\n%3\n")
        .arg(QCoreApplication::applicationPid())
        .arg(program, QSysInfo::machineHostName())
        .toUtf8();
}

// The holder the side file names, read through DESCRIPTOR; "another process" while it has not written yet.
QString describeHolder(int descriptor)
{
    QByteArray text(kLongestHolderText, '\0');
    const ssize_t read = ::pread(descriptor, text.data(), size_t(text.size()), 0);
    const QStringList lines = QString::fromUtf8(text.left(read > 0 ? read : 0)).split(u'\n');
    bool isNumber = false;
    const qint64 pid = lines.value(0).toLongLong(&isNumber);
    if (!isNumber || lines.size() < 3) {
        return QStringLiteral("another process");
    }
    return QStringLiteral("process %1 (%2) on %3").arg(pid).arg(lines[1], lines[2]);
}

// Locks DESCRIPTOR's file for this process alone; false when another has it, or errno tells why not.
bool lockAlone(int descriptor)
{
    int result = 0;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

int openSideFile(const QByteArray& path)
{
    const int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // A folder that cannot be written may still hold the side file of an organiser that can.
    return descriptor >= 0 ? descriptor : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

// Whether the file DESCRIPTOR has open is still the one at PATH.
bool isStillAt(int descriptor, const QByteArray& path)
{
    struct stat opened = {};
    struct stat named = {};
    return ::fstat(descriptor, &opened) == 0 && ::stat(path.constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Written in one call over an emptied file, so that a process refused meanwhile reads a whole text or none.
void writeHolder(int descriptor)
{
    const QByteArray text = holderText();
    if (::ftruncate(descriptor, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(descriptor, text.constData(), size_t(text.size()), 0);
    }
}

} // namespace

QString FileLock::pathIn(const QString& programFolder)
{
    return QDir(programFolder).filePath(QStringLiteral("Tolvamer.lock"));
}

std::unique_ptr<FileLock> FileLock::take(const QString& programFolder, QString& holder)
{
    holder.clear();
    const QByteArray path = QFile::encodeName(pathIn(programFolder));
    // A holder that ends removes the side file: one locked after it was removed is not the lock, so try again.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const int descriptor = openSideFile(path);
        if (descriptor < 0) {
            return nullptr;
        }
        if (!lockAlone(descriptor)) {
            if (errno == EWOULDBLOCK) {
                holder = describeHolder(descriptor);
            }
            ::close(descriptor);
            return nullptr;
        }
        if (isStillAt(descriptor, path)) {
            writeHolder(descriptor);
            return std::unique_ptr<FileLock>(new FileLock(descriptor, path));
        }
        ::close(descriptor);
    }
    return nullptr;
}

FileLock::FileLock(int descriptor, const QByteArray& path)
    : m_descriptor(descriptor)
    , m_path(path)
{
}

FileLock::~FileLock()
{
    // Removed while still locked, so that nobody takes the lock of a file about to go.
    ::unlink(m_path.constData());
    ::close(m_descriptor);
}
