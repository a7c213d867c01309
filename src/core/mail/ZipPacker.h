#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Packs the files of an outgoing message into one standard zip file, each stored under its own name
// without its folder, as the message's only attachment.
namespace ZipPacker {

// The zip path made from the first file when none was chosen: the path cut at the first "." of the
// file's own name (never of a folder's), followed by ".Zip"; a name without a "." (or one that only
// begins with one) keeps the whole path.
QString derivedZipPath(const QString& firstFile);

// The zip path the user chose: kept when it ends in ".zip" in any letter case, otherwise ".Zip" added.
QString chosenZipPath(const QString& chosen);

struct PackResult
{
    QString zipPath; // the file written
    QString error;   // empty on success
};

// Called with the share done, 0 to 1, while the zip file is written.
using Progress = std::function<void(double)>;
// Asked now and then while the zip file is written; true stops the packing, which then leaves no new zip.
using Cancelled = std::function<bool()>;

// Packs FILES into ZIP_PATH, replacing what is there only once the new zip is complete. When ZIP_PATH is
// blank the path is derived from the first file, and a file already there is replaced only when it is an
// earlier packing of the same files (a zip whose members are exactly their names); any other file is kept
// and the zip goes beside it under a numbered name, "Report (2).Zip". A zip path that names one of FILES is
// never overwritten either. The result gives the path written.
PackResult pack(const QStringList& files, const QString& zipPath, const Progress& progress = {},
                const Cancelled& cancelled = {});

} // namespace ZipPacker
