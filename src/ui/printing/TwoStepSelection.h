#pragma once

#include <QString>
#include <QStringList>

class DataSet;
class QSize;
class QTableView;
class QWidget;
class SelectionModel;

// The pieces the selection dialogs share: OK previews the rows a statement selects in a grid, and the same
// button, captioned "Print", prints them.

inline const QString kPreviewCaption = QStringLiteral("OK");
inline const QString kPrintCaption = QStringLiteral("Print");

// Names GRID "DBGrid1", shows MODEL in it and hides it until the first preview.
void setUpPreviewGrid(QTableView* grid, SelectionModel* model);

// Shows or hides the preview GRID of DIALOG. Shown, it widens the dialog so that more of the selection's fields
// show at once, and SIZE_BEFORE keeps the size the dialog had; hidden again, the dialog goes back to that size.
void showPreviewGrid(QWidget* dialog, QTableView* grid, bool shown, QSize& sizeBefore);

// The values of COLUMN of TABLE in ascending order, read with the login retry; none, after a message on
// PARENT, when the table cannot be read.
QStringList readNames(QWidget* parent, const QString& table, const QString& column);

// Opens ROWS on STATEMENT; a statement the database refuses leaves them closed without a message (the preview
// is empty). Any other failure, such as a file that another program holds or that is damaged, also leaves
// them closed and is returned as the data layer's message, so that the dialog says why instead of printing an
// empty report; empty when there is none. A protected database that the user has logged in to is read with
// the login's connection text.
QString openQuery(DataSet& rows, const QString& statement);
