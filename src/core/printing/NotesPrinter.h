#pragma once

#include "core/printing/PageScheme.h"

#include <QStringList>

class DataSet;

inline const QString kNotesTitle = QStringLiteral("Print Notes - ");

// The columns of NoteBook that the notes printout selects, in order.
const QStringList& noteFields();

// The statement for the notes PICKED into the list, each by name, or for SHOWN alone when none was picked;
// with neither the statement has no condition, which the database refuses.
QString notesStatement(const QString& shown, const QStringList& picked);

// Prints one line for each row of NOTES (a selection made by notesStatement()), in its order, under a header
// titled "Print Notes - SHOWN"; a memo longer than the line shows of it ends in "…". PROGRESS hears of each
// page and may cancel the job.
PrintOutcome printNotes(PrintCanvas& canvas, const QString& shown, DataSet& notes, const PrintProgress& progress = {});
