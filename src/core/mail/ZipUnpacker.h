#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Unpacks a received zip attachment into a folder beside it, refusing what could harm the workstation:
// members that would land outside the folder, symbolic links, zip bombs, and more than the disk can hold.
// An existing file is never overwritten.
namespace ZipUnpacker {

// Bounds beyond which a zip file is refused before anything is written.
struct Limits
{
    qint64 maxEntries = 10000;
    qint64 maxBytes = qint64(2) << 30; // unpacked, all members together
    // A member that would unpack to more than MAX_RATIO times its packed size is taken for a zip bomb. A member
    // of at most SMALL_MEMBER bytes is let through whatever its ratio: a small file of blanks harms nobody.
    qint64 maxRatio = 200;
    qint64 smallMember = qint64(1) << 20;
};

// The folder a received attachment at PATH goes with: its folder, "/" and its name up to the first "." (no
// name part when the name has no "."). A name that begins with a "." (".zip") is taken without its leading
// dots ("zip"), so that a zip file never unpacks straight into the folder that holds it.
QString folderFor(const QString& path);

struct Result
{
    QStringList files; // the names of the ordinary files in the folder afterwards, in name order
    QString error;     // empty on success; on failure nothing of the zip file has been written
    QString folder;    // the folder the zip file was unpacked into
};

// Called with the share done, 0 to 1, now and then while the members are written, and with 1 at the end.
using Progress = std::function<void(double)>;
// Asked as the members are written; true stops the unpacking, which then leaves nothing behind.
using Cancelled = std::function<bool()>;

// Unpacks every member of ZIP_PATH into FOLDER (created when missing). Members are written under
// temporary names first and moved into place only when the whole zip file has unpacked cleanly; a member
// is never written beyond the size the zip file states for it, so LIMITS hold on the bytes written. The
// stated sizes must fit in the free space of the disk. A file already in FOLDER where a member would go
// refuses the whole zip file: nothing is overwritten.
Result unpack(const QString& zipPath, const QString& folder, const Limits& limits = {}, const Progress& progress = {},
              const Cancelled& cancelled = {});

// Unpacks a received zip attachment into a folder of its own: folderFor(ZIP_PATH) when it is missing or empty,
// otherwise the first of "Pictures (2)", "Pictures (3)", ... that is. A folder that already holds every file
// of the zip file with the same bytes is the zip file's earlier unpacking, as when a message is shown again:
// it is taken as it is and nothing is written. Result::folder tells which folder it was.
Result unpackReceived(const QString& zipPath, const Limits& limits = {}, const Progress& progress = {},
                      const Cancelled& cancelled = {});

// The names, without folder, of the ordinary files in FOLDER in name order.
QStringList fileNames(const QString& folder);

} // namespace ZipUnpacker
