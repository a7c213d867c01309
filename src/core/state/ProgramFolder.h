#pragma once

#include <QString>

// Where the organiser finds its database, side files, help pages and pictures.

// The folder part of an application file path, without a trailing separator; empty without one.
QString programFolderOf(const QString& applicationFile);

// The folder of the running executable, or the folder a test put in its place.
QString findProgramFolder();

// Makes findProgramFolder() answer FOLDER (a test's temporary program folder); empty undoes it.
void overrideProgramFolder(const QString& folder);

// FOLDER/Tolvamer.Mdb.
QString databasePathIn(const QString& programFolder);
