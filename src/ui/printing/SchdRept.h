#pragma once

#include "core/printing/PageScheme.h"
#include "core/storage/DataSet.h"
#include "ui/printing/TwoStepSelection.h"

#include <QDialog>

class Frame;
class QComboBox;
class SelectionModel;

// Prints one schedule with its dated entries: OK previews the schedule chosen, a second click prints it. While
// previewing, choosing another schedule previews that one, so that what the list shows is what prints.
class TSchdRept1 : public QDialog
{
    Q_OBJECT

public:
    // FRAME is what the dialog asks for the tables and help; MAIN_WINDOW is its parent.
    TSchdRept1(Frame& frame, QWidget* mainWindow);

    // The selection the preview shows, the statement that made it and the entries a print walks; for tests.
    const DataSet& selection() const { return m_selection; }
    QString statement() const { return m_statement; }
    const DataSet& entries() const { return m_entries; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();
    void scheduleChosen();

private:
    void fillSchedules();
    bool openSelection();
    bool openEntries();
    void print();

    Frame& m_frame;
    QComboBox* m_schedules;
    DataSet m_selection;
    DataSet m_entries;
    QString m_statement;
    QString m_previewed; // the schedule the selection holds
    SelectionModel* m_model;
    TwoStepSelection m_steps;
};
