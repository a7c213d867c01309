#pragma once

#include <QString>

// Who may read the files the organiser writes beside its database: never more people than may read the
// database itself.
namespace FileModes {

// Gives the file TO the permission bits of the file FROM. A TO that is not there yet is made empty with
// them, so that a file about to be written is never open to others for a moment. Returns false when FROM
// cannot be read or TO cannot be made or changed.
bool takeModeOf(const QString& from, const QString& to);

// Makes the folder PATH, and the folders above it that are missing, when it is not there yet; PATH itself
// is then open to its owner only. A folder already there keeps its mode. Returns whether PATH is a folder.
bool makePrivateFolder(const QString& path);

} // namespace FileModes
