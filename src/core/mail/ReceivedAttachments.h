#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

// A file that came with a received message: the name its sender gave it and its decoded bytes.
struct AttachedFile
{
    QString name;
    QByteArray bytes;
};

// Where the files that came with a received message are kept: the folder "Attachments" of the program
// folder, each file under the name its sender gave it, made safe for the workstation.
namespace ReceivedAttachments {

inline const QString kFolderName = QStringLiteral("Attachments");

// PROGRAM_FOLDER/Attachments.
QString folderIn(const QString& programFolder);

// NAME as a plain file name: only what follows its last "/" or "\", without control characters and
// without the blanks and dots Windows drops at its end; "Attachment" when nothing usable is left. A name
// such as "../../.bashrc" therefore can never leave the folder.
QString safeFileName(const QString& name);

struct Saved
{
    QString path;  // where the file now is
    QString error; // empty on success
};

// Writes BYTES into FOLDER (made when missing) under NAME made safe. Showing the same message again
// finds its file already there and writes nothing; a different file of the same name is never replaced:
// the new one is numbered, "Report (2).pdf".
Saved save(const QString& folder, const QString& name, const QByteArray& bytes);

struct SavedFiles
{
    QStringList paths;  // the files saved, in the order given
    QStringList errors; // one text for each file that could not be saved
};

// Saves every one of FILES as save() does; a file that cannot be saved is told and the others are still saved.
SavedFiles saveAll(const QString& folder, const std::vector<AttachedFile>& files);

} // namespace ReceivedAttachments
