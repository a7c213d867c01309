#pragma once

#include "core/printing/PageScheme.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class DataSet;
class PrintCanvas;
class ProgramTables;
class QPushButton;
class QTableView;
class QWidget;
class SelectionModel;

// What the selection dialogs share. Their OK button works in two steps: it previews the rows the criteria
// select in a grid, and then, captioned "Print", prints them.
class TwoStepSelection
{
public:
    enum class Step { Selecting, Previewing };
    // Prints the selection on CANVAS, telling PROGRESS of each page.
    using PrintJob = std::function<PrintOutcome(PrintCanvas& canvas, const PrintProgress& progress)>;

    // Makes DIALOG's OK button, "OKBtn" with HINT, and its preview grid, "DBGrid1" showing MODEL, hidden until
    // the first preview; the dialog lays them out.
    TwoStepSelection(QWidget* dialog, SelectionModel* model, const QString& hint);

    QPushButton* okButton() const { return m_ok; }
    QTableView* grid() const { return m_grid; }
    Step step() const { return m_step; }

    // Shows the grid, widening the dialog so that more of the selection's fields show at once, and captions OK
    // "Print".
    void showPreview();
    // Hides the grid, the dialog going back to the size it had before the preview, and captions OK "OK".
    void backToSelecting();

    // Asks where to print, then prints there as printOn does; nothing when the user cancels.
    void print(int total, const PrintJob& job);
    // Runs JOB on CANVAS while a progress box counts TOTAL; a print that fails is reported with the canvas's error.
    void printOn(PrintCanvas& canvas, int total, const PrintJob& job);

private:
    void setStep(Step step);

    QWidget* m_dialog;
    QPushButton* m_ok;
    QTableView* m_grid;
    QSize m_sizeBeforePreview; // the size the dialog goes back to when the preview hides
    Step m_step = Step::Selecting;
};

// The values of COLUMN of TABLE in ascending order, read with the login retry; none, after a message on
// PARENT, when the table cannot be read.
QStringList readNames(QWidget* parent, ProgramTables& tables, const QString& table, const QString& column);

// Opens ROWS on STATEMENT; a statement the database refuses leaves them closed without a message (the preview
// is empty). Any other failure, such as a file that another program holds or that is damaged, also leaves
// them closed and is returned as the data layer's message, so that the dialog says why instead of printing an
// empty report; empty when there is none. A protected database that the user has logged in to is read with
// the login's connection text.
QString openQuery(ProgramTables& tables, DataSet& rows, const QString& statement);
