/*
 * Builds the query for the notebook entries to print and prints them as a list. notesStatement
 * selects the fields of noteFields from NoteBook by name. printNotes walks the resulting rows
 * through ListPages, one drawDescribedLine each, with the column headings placed where that
 * function draws the three values.
 */
#include "core/printing/NotesPrinter.h"

#include "core/printing/SelectionStatement.h"
#include "core/storage/DataSet.h"

namespace {

const QVector<ColumnHeading> kHeadings = {{QStringLiteral("Notes Description"), Inches::tenths(2)},
                                          {QStringLiteral("Notes Icon Path"), Inches::tenths(28)},
                                          {QStringLiteral("Notes Memo"), Inches::tenths(58)}};

// Ends a memo that was cut, so that a reader knows the note goes on.
const QString kCutMemoMark = QStringLiteral("\u2026");

QString nameIs(const QString& name)
{
    return QStringLiteral("NoteBookName = ") + quotedValue(name);
}

} // namespace

const QStringList& noteFields()
{
    static const QStringList fields = {QStringLiteral("NoteBookName"), QStringLiteral("NoteBookDesc"),
                                       QStringLiteral("NoteBookIcon"), QStringLiteral("NoteBookMemo"),
                                       QStringLiteral("DateCreated")};
    return fields;
}

QString notesStatement(const QString& shown, const QStringList& picked)
{
    QStringList conditions;
    // A picked list overrides SHOWN; a blank SHOWN with nothing picked adds no condition.
    if (picked.isEmpty() && !shown.trimmed().isEmpty()) {
        conditions << nameIs(shown);
    }
    for (const QString& name : picked) {
        conditions << nameIs(name);
    }
    // Two picked names A and B give the condition "NoteBookName = " + quotedValue(A) + " OR
    // NoteBookName = " + quotedValue(B).
    return selectStatement(noteFields(), QStringLiteral("NoteBook"), conditions.join(QStringLiteral(" OR ")),
                           QStringLiteral("NoteBookName"));
}

PrintOutcome printNotes(PrintCanvas& canvas, const QString& shown, DataSet& notes, const PrintProgress& progress)
{
    ListPages pages(canvas, kNotesTitle + shown, kHeadings);
    if (!pages.begin()) {
        return PrintOutcome::Failed;
    }
    // The column positions are looked up once, before the rows are walked.
    const int description = notes.columnIndex(QStringLiteral("NoteBookDesc"));
    const int icon = notes.columnIndex(QStringLiteral("NoteBookIcon"));
    const int memo = notes.columnIndex(QStringLiteral("NoteBookMemo"));
    const int total = notes.recordCount();
    int done = 0;
    for (notes.first(); !notes.eof(); notes.next(), ++done) {
        // Progress is asked only when the next line starts a new page and once after the last row,
        // so DONE counts the rows already drawn.
        if (pages.pageIsFull() && progress && !progress(done, total)) {
            return pages.cancel();
        }
        drawDescribedLine(canvas, pages.nextLine(), notes.value(description), notes.value(icon), notes.value(memo),
                          kCutMemoMark);
    }
    if (progress && !progress(done, total)) {
        return pages.cancel();
    }
    return pages.end();
}
