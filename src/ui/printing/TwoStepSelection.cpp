#include "ui/printing/TwoStepSelection.h"

#include "core/state/Globals.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/DataSet.h"
#include "ui/common/Frame.h"
#include "ui/common/Prompts.h"
#include "ui/printing/SelectionModel.h"

#include <QHeaderView>
#include <QLayout>
#include <QTableView>

void setUpPreviewGrid(QTableView* grid, SelectionModel* model)
{
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setModel(model);
    grid->setMinimumHeight(220);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
    grid->hide();
}

void showPreviewGrid(QWidget* dialog, QTableView* grid, bool shown, QSize& sizeBefore)
{
    if (shown) {
        if (!sizeBefore.isValid()) {
            sizeBefore = dialog->size();
        }
        grid->show();
        grid->scrollToTop();
        const QSize hint = dialog->sizeHint();
        dialog->resize(qMax(dialog->width(), 2 * hint.width()), qMax(dialog->height(), hint.height()));
        return;
    }
    grid->hide();
    if (sizeBefore.isValid()) {
        dialog->layout()->activate(); // the grid's room leaves the dialog's minimum size before the resize
        dialog->resize(sizeBefore);
        sizeBefore = QSize();
    }
}

QStringList readNames(QWidget* parent, const QString& table, const QString& column)
{
    const TGlobals& g = globals();
    DataSet rows;
    rows.setConnectionString(BaseConnectionString(g.DatabasePath, g.ProgramFolder));
    rows.setTableName(table);
    rows.setColumns({column});
    rows.setSort(column);
    if (!openWithLogin(rows, frameLogin(), LoginRetry::WhateverTheLoginGave)) {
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

QString openQuery(DataSet& rows, const QString& statement)
{
    const TGlobals& g = globals();
    rows.close();
    rows.setConnectionString(BaseConnectionString(g.DatabasePath, g.ProgramFolder));
    rows.setQuery(statement);
    if (rows.open()) {
        return {};
    }
    const bool fileFault = rows.fault() == DatabaseFault::InUse || rows.fault() == DatabaseFault::Damaged;
    if (!fileFault && !g.LoginConnectionString.isEmpty()) {
        rows.setConnectionString(g.LoginConnectionString);
        if (rows.open()) {
            return {};
        }
    }
    return rows.fault() == DatabaseFault::Other ? QString() : rows.lastError();
}
