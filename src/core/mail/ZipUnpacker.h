#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Unpacks a received zip attachment into a folder beside it, refusing what could harm the workstation:
// members that would land outside the folder, symbolic links, and zip bombs.
namespace ZipUnpacker {

// Bounds beyond which a zip file is refused before anything is written.
struct Limits
{
    qint64 maxEntries = 10000;
    qint64 maxBytes = qint64(2) << 30; // unpacked, all members together
};

// The folder a received attachment at PATH goes with: its folder, "/" and its name up to the first "."
// (no name part when the name has no "." or begins with one).
QString folderFor(const QString& path);

struct Result
{
    QStringList files; // the names of the ordinary files in the folder afterwards, in name order
    QString error;     // empty on success; on failure nothing of the zip file has been written
};

// Called with the share done, 0 to 1, now and then while the members are written, and with 1 at the end.
using Progress = std::function<void(double)>;
// Asked as the members are written; true stops the unpacking, which then leaves nothing behind.
using Cancelled = std::function<bool()>;

// Unpacks every member of ZIP_PATH into FOLDER (created when missing). Members are written under
// temporary names first and moved into place only when the whole zip file has unpacked cleanly; a member
// is never written beyond the size the zip file states for it, so LIMITS hold on the bytes written.
Result unpack(const QString& zipPath, const QString& folder, const Limits& limits = {}, const Progress& progress = {},
              const Cancelled& cancelled = {});

// The names, without folder, of the ordinary files in FOLDER in name order.
QStringList fileNames(const QString& folder);

} // namespace ZipUnpacker
