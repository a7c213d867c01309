#include "core/state/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

// Whether a file can be made in FOLDER: asked by making one, since the permission bits do not tell a read-only
// mount or a folder the system owns apart for every user (root may write where the bits say no).
bool canWriteIn(const QString& folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        return false;
    }
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".varnadesk-write-XXXXXX")));
    return probe.open();
}

// An installed program: its help pages and pictures lie in the shared folder beside its binaries' folder
// (/usr/bin and /usr/share/varnadesk), so the binaries' folder is never where data goes, even for root.
bool isInstalledLayout(const QString& executableFolder)
{
    return QFileInfo(QDir(executableFolder).filePath(QStringLiteral("../share/varnadesk"))).isDir();
}

} // namespace

QString programFolderOf(const QString& applicationFile)
{
    const qsizetype separator = applicationFile.lastIndexOf(u'/');
    return separator < 0 ? QString() : applicationFile.left(separator);
}

QString findProgramFolder()
{
    if (!folderOverride().isEmpty()) {
        return folderOverride();
    }
    return programFolderOf(QCoreApplication::applicationFilePath());
}

void overrideProgramFolder(const QString& folder)
{
    folderOverride() = folder;
}

QString databasePathIn(const QString& programFolder)
{
    return programFolder + QStringLiteral("/Tolvamer.Mdb");
}

StartFolder chooseStartFolder(const QStringList& arguments, const QString& executableFolder)
{
    const qsizetype named = arguments.indexOf(QStringLiteral("--folder"));
    if (named >= 0) {
        const QString folder = arguments.value(named + 1);
        if (folder.isEmpty() || folder.startsWith(u'-')) {
            return {{},
                    false,
                    QStringLiteral("--folder needs the folder that holds, or is to hold, the organiser's data.")};
        }
        return {QDir(folder).absolutePath(), true, {}};
    }
    if (!isInstalledLayout(executableFolder) && canWriteIn(executableFolder)) {
        return {executableFolder, false, {}};
    }
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return {QDir(data).filePath(QStringLiteral("Varnadesk")), true, {}};
}

QString sharedFilePath(const QString& programFolder, const QString& relative)
{
    // The folder decides, not the file: a page asked for in another letter case is then looked for beside its
    // namesakes, and a missing page is missing where the user's own pages are.
    const QString own = QDir(programFolder).filePath(relative);
    if (QFileInfo::exists(QDir(programFolder).filePath(relative.section(u'/', 0, 0)))) {
        return own;
    }
    const QString shared = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/varnadesk"));
    return QDir::cleanPath(QDir(shared).filePath(relative));
}
