#pragma once

#include <QString>
#include <QStringList>

// Where the organiser finds its database, side files, help pages and pictures.

// The folder part of an application file path, without a trailing separator; empty without one.
QString programFolderOf(const QString& applicationFile);

// The folder of the running executable, or the folder put in its place.
QString findProgramFolder();

// Makes findProgramFolder() answer FOLDER (the folder chosen at the start, or a test's temporary program folder);
// empty undoes it.
void overrideProgramFolder(const QString& folder);

// FOLDER/Tolvamer.Mdb.
QString databasePathIn(const QString& programFolder);

// Where the organiser keeps its data, chosen at its start from its ARGUMENTS and EXECUTABLEFOLDER: the folder
// "--folder DIR" names; else the executable's folder when a file can be made in it (a folder the program was built
// or unpacked into, a USB stick); else the user's data folder, $XDG_DATA_HOME/Varnadesk, for a program installed
// where users cannot write, or installed beside a shared folder (EXECUTABLE/../share/varnadesk), as a package is.
struct StartFolder
{
    QString folder;
    bool laidDownAtStart = false; // a named or user's folder: the database it lacks is made at the start
    QString error;                // "--folder" without a folder
};
StartFolder chooseStartFolder(const QStringList& arguments, const QString& executableFolder);

// RELATIVE (such as "Help/index.htm") in PROGRAMFOLDER; when the program folder lacks its first folder ("Help"), in
// the folder an installed program shares its help pages and pictures from, EXECUTABLE/../share/varnadesk.
QString sharedFilePath(const QString& programFolder, const QString& relative);
