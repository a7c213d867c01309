#include "core/state/ProgramFolder.h"

#include <QCoreApplication>

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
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
