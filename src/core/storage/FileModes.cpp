#include "core/storage/FileModes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileModes {

bool takeModeOf(const QString& from, const QString& to)
{
    struct stat model
    {
    };
    if (::stat(QFile::encodeName(from).constData(), &model) != 0) {
        return false;
    }
    const mode_t bits = model.st_mode & 07777;
    const QByteArray target = QFile::encodeName(to);
    const int made = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, bits & 0777);
    if (made >= 0) {
        ::close(made);
    }
    // The umask may have taken bits away from a new file, and a file already there has its own: set them all.
    return ::chmod(target.constData(), bits) == 0;
}

bool makePrivateFolder(const QString& path)
{
    if (QFileInfo(path).isDir()) {
        return true;
    }
    const QString parent = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(parent)) {
        return false;
    }
    const QByteArray folder = QFile::encodeName(path);
    if (::mkdir(folder.constData(), 0700) != 0) {
        return QFileInfo(path).isDir();
    }
    return ::chmod(folder.constData(), 0700) == 0;
}

} // namespace FileModes
