/*
 * Holds the OK button and the preview grid that a selection dialog lays out. It switches between
 * selecting and previewing by showing or hiding the grid, resizing the dialog and recaptioning the
 * button. print asks PrintDialog for a canvas and hands it to printOn, which runs the caller's job
 * under a progress box. readNames and openQuery help fill name lists and open a preview's
 * statement, turning data-layer failures into messages.
 */
#include "ui/printing/TwoStepSelection.h"

#include "core/storage/DataSet.h"
#include "core/storage/ProgramTables.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/PrintDialog.h"
#include "ui/common/Prompts.h"
#include "ui/printing/PrintingProgress.h"
#include "ui/printing/SelectionModel.h"

#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QTableView>

namespace {

QString captionOf(TwoStepSelection::Step step)
{
    return step == TwoStepSelection::Step::Previewing ? QStringLiteral("Print") : QStringLiteral("OK");
}

} // namespace

TwoStepSelection::TwoStepSelection(QWidget* dialog, SelectionModel* model, const QString& hint)
    : m_dialog(dialog)
    , m_ok(dialogButton("OKBtn", captionOf(Step::Selecting), hint))
    , m_grid(new QTableView)
{
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(model);
    m_grid->setMinimumHeight(220);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->hide();
}

void TwoStepSelection::showPreview()
{
    // Only the size from before the first preview is kept, so a second preview without going back
    // still restores the original size.
    if (!m_sizeBeforePreview.isValid()) {
        m_sizeBeforePreview = m_dialog->size();
    }
    m_grid->show();
    m_grid->scrollToTop();
    const QSize hint = m_dialog->sizeHint();
    // Example: a size hint 300 wide grows a 400-wide dialog to 600, while a dialog already larger
    // keeps its size.
    m_dialog->resize(qMax(m_dialog->width(), 2 * hint.width()), qMax(m_dialog->height(), hint.height()));
    setStep(Step::Previewing);
}

void TwoStepSelection::backToSelecting()
{
    m_grid->hide();
    if (m_sizeBeforePreview.isValid()) {
        m_dialog->layout()->activate(); // the grid's room leaves the dialog's minimum size before the resize
        m_dialog->resize(m_sizeBeforePreview);
        m_sizeBeforePreview = QSize();
    }
    setStep(Step::Selecting);
}

void TwoStepSelection::setStep(Step step)
{
    m_step = step;
    m_ok->setText(captionOf(step));
}

void TwoStepSelection::print(int total, const PrintJob& job)
{
    if (const std::shared_ptr<PrintCanvas> canvas = PrintDialog::choose(m_dialog)) {
        printOn(*canvas, total, job);
    }
}

void TwoStepSelection::printOn(PrintCanvas& canvas, int total, const PrintJob& job)
{
    PrintingProgress progress(m_dialog, total);
    // Only a Failed outcome is reported; any other outcome passes without a message.
    if (job(canvas, progress.report()) == PrintOutcome::Failed) {
        Prompts::inform(m_dialog, canvas.error());
    }
}

QStringList readNames(QWidget* parent, ProgramTables& tables, const QString& table, const QString& column)
{
    DataSet rows;
    rows.setTableName(table);
    rows.setColumns({column});
    rows.setSort(column);
    if (!tables.openWithLogin(rows)) {
        Prompts::inform(parent, rows.lastError());
        return {};
    }
    QStringList names;
    const int index = rows.columnIndex(column);
    for (rows.first(); !rows.eof(); rows.next()) {
        names << rows.text(index);
    }
    return names;
}

QString openQuery(ProgramTables& tables, DataSet& rows, const QString& statement)
{
    rows.close();
    rows.setQuery(statement);
    if (tables.openWithoutAsking(rows)) {
        return {};
    }
    // An Other fault returns an empty string, as success does, so the caller cannot tell them
    // apart and shows the closed set as no rows.
    return rows.fault() == DatabaseFault::Other ? QString() : rows.lastError();
}
