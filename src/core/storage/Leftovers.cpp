#include "core/storage/Leftovers.h"

#include "core/state/Clock.h"
#include "core/storage/Backups.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// The journals SQLite keeps beside a file while it writes it.
const QString kJournal = QStringLiteral("(?:-journal|-wal|-shm)?");
// The re-key writes its new file beside the old one, named after its process (a number below 2^22).
const QRegularExpression kRekeyName(QStringLiteral(R"(^\.Tolvamer\.Mdb\.rekey-([1-9][0-9]{0,6}))") + kJournal + u'$');
// A backup's copy before it is renamed to its own name.
const QRegularExpression kPartialName(QStringLiteral(R"(^Tolvamer-[0-9]{8}-[0-9]{6}(?:_[0-9]{2,})?\.Mdb\.partial)") +
                                      kJournal + u'$');
// An import's picture: "LAST_FIRST" kept to letters, digits, '_' and '-', at most 40 long, then "-N" when the
// name was taken, and the kind the picture was read as.
const QRegularExpression kPictureName(
    QStringLiteral(R"(^(?=[A-Za-z0-9_-]{1,40}(?:-[0-9]+)?\.)[A-Za-z0-9-]*_[A-Za-z0-9_-]*\.(?:jpg|png|gif|bmp)$)"));
const QRegularExpression kJournalEnd(kJournal + u'$');

bool processEnded(qint64 pid)
{
    if (pid == qint64(::getpid())) {
        return false;
    }
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Whether another process holds a lock on PATH, as SQLite does on a file it writes. Only for files this process
// has not opened through SQLite: closing a descriptor drops the process's own locks on that file.
bool lockedByOther(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    struct flock probe = {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    const bool asked = ::fcntl(fd, F_GETLK, &probe) == 0;
    ::close(fd);
    return !asked || probe.l_type != F_UNLCK;
}

bool quiet(const QFileInfo& file)
{
    return file.lastModified() <= Clock::now().addSecs(-Leftovers::kQuietSeconds);
}

// The files of FOLDER whose names PATTERN matches, by the file they belong to (the name without a journal's end).
QMap<QString, QFileInfoList> groupsIn(const QDir& folder, const QRegularExpression& pattern)
{
    QMap<QString, QFileInfoList> groups;
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (pattern.match(entry.fileName()).hasMatch() && !entry.isSymLink()) {
            groups[entry.fileName().remove(kJournalEnd)] << entry;
        }
    }
    return groups;
}

void removeAll(const QFileInfoList& files, QStringList& removed)
{
    for (const QFileInfo& file : files) {
        if (QFile::remove(file.filePath())) {
            removed << file.filePath();
        }
    }
}

void removeKilledRekeys(const QString& programFolder, QStringList& removed)
{
    const QMap<QString, QFileInfoList> groups = groupsIn(QDir(programFolder), kRekeyName);
    for (auto group = groups.begin(); group != groups.end(); ++group) {
        if (processEnded(kRekeyName.match(group.key()).captured(1).toLongLong())) {
            removeAll(group.value(), removed);
        }
    }
}

void removeKilledBackups(const QString& programFolder, QStringList& removed)
{
    const QMap<QString, QFileInfoList> groups = groupsIn(QDir(Backups::folderIn(programFolder)), kPartialName);
    for (const QFileInfoList& files : groups) {
        const bool abandoned = std::all_of(files.begin(), files.end(), [](const QFileInfo& file) {
            return quiet(file) && !lockedByOther(file.filePath());
        });
        if (abandoned) {
            removeAll(files, removed);
        }
    }
}

// The file names (in lower case) of every address's picture, or none with FAILED set.
QSet<QString> picturesNamed(DatabaseConnection& connection, bool& failed)
{
    QSet<QString> names;
    SqlStatement paths(connection, QStringLiteral("SELECT PicturePath FROM Addresses WHERE PicturePath <> ''"));
    while (paths.nextRow()) {
        names.insert(QFileInfo(paths.text(0).replace(u'\\', u'/')).fileName().toLower());
    }
    failed = !paths.error().isEmpty();
    return names;
}

void removeUnusedPictures(const QString& connectionText, QStringList& removed)
{
    const QString database = parseConnectionString(connectionText).databasePath;
    const QDir folder(QFileInfo(database).absoluteDir().filePath(QStringLiteral("Pictures")));
    QFileInfoList candidates;
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files)) {
        if (kPictureName.match(file.fileName()).hasMatch() && !file.isSymLink() && quiet(file)) {
            candidates << file;
        }
    }
    if (candidates.isEmpty()) {
        return;
    }
    QString error;
    const std::shared_ptr<DatabaseConnection> connection = DatabaseConnection::open(connectionText, error);
    // An import saves its pictures inside its write transaction: while this one holds the write lock, a
    // picture no row names belongs to no import under way.
    if (!connection || !connection->execute(QStringLiteral("BEGIN IMMEDIATE")).isEmpty()) {
        return;
    }
    bool failed = false;
    const QSet<QString> named = picturesNamed(*connection, failed);
    if (!failed) {
        candidates.removeIf([&named](const QFileInfo& file) { return named.contains(file.fileName().toLower()); });
        removeAll(candidates, removed);
    }
    connection->execute(QStringLiteral("COMMIT")); // nothing was written; a rollback would end reads under way
}

} // namespace

namespace Leftovers {

QStringList removeIn(const QString& programFolder, const QString& connectionText)
{
    QStringList removed;
    removeKilledRekeys(programFolder, removed);
    removeKilledBackups(programFolder, removed);
    if (!connectionText.isEmpty()) {
        removeUnusedPictures(connectionText, removed);
    }
    return removed;
}

} // namespace Leftovers
