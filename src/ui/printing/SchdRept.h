#pragma once

#include "core/printing/PageScheme.h"
#include "core/storage/DataSet.h"

#include <QDialog>

class Frame;
class QComboBox;
class QPushButton;
class QTableView;
class SelectionModel;

// Prints one schedule with its dated entries: OK previews the schedule chosen, a second click prints it. While
// previewing, choosing another schedule previews that one, so that what the list shows is what prints.
class TSchdRept1 : public QDialog
{
    Q_OBJECT

public:
    // MAIN_WINDOW is the dialog's parent, FRAME what it asks for help.
    TSchdRept1(QWidget* mainWindow, Frame* frame);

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
    void showPreview(bool shown);

    Frame* m_main;
    QComboBox* m_schedules;
    QTableView* m_grid;
    QSize m_sizeBeforePreview; // the size the dialog goes back to when the preview hides
    QPushButton* m_ok;
    DataSet m_selection;
    DataSet m_entries;
    QString m_statement;
    QString m_previewed; // the schedule the selection holds
    SelectionModel* m_model;
};
