#pragma once

#include <QString>

struct TGlobals;

// The main window's saved place on the desktop, stored in Options.INI.
struct SavedGeometry
{
    int left = 0;
    int top = 0;
    int height = 605;
    int width = 800;
};

// Reads the 27 lines of Options.INI into the options and the geometry. Gives back FILENAME when the whole
// file was read, and an empty text when it is missing or a number line is not a number; values read
// before that point stay in force, later ones keep what they had.
QString LoadOptions(const QString& fileName, TGlobals& options, SavedGeometry& geometry);

// Writes the 27 lines of Options.INI from the current values. Returns an error text, empty on success.
QString SaveOptions(const QString& fileName, const TGlobals& options, const SavedGeometry& geometry);
