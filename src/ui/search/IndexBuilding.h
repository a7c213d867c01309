#pragma once

#include <QString>

class QMainWindow;

// Builds the search index at a start that finds the file without one, or with one that does not agree with its
// tables. A small file is indexed at once; a larger one on a thread of its own, while the main window's status bar
// shows how far it has come with a Cancel button, and the rest of the window waits: the building holds the file.
// Cancel leaves the file as it was (the index is then built at the next start). A file of a newer version, which
// this program only reads, is left without.
namespace IndexBuilding {

// Files with no more rows than this are indexed at once, in less time than a progress bar would take to appear.
inline constexpr qint64 kQuietRows = 20000;

// Returns the error to show, empty when the index is whole or the user stopped its building.
QString ensure(QMainWindow& frame, const QString& connectionText, qint64 quietRows = kQuietRows);

} // namespace IndexBuilding
