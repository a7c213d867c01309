#pragma once

#include "core/storage/DataSet.h"

#include <QDialog>

class Frame;
class QComboBox;
class QListWidget;
class QPushButton;
class QTableView;
class SelectionModel;

// Prints clip notes: notes picked from the list gather below it, OK previews them and a second click prints
// them, one line a note.
class TNoteRept1 : public QDialog
{
    Q_OBJECT

public:
    // MAIN_WINDOW is the dialog's parent, FRAME what it asks for help.
    TNoteRept1(QWidget* mainWindow, Frame* frame);

    // The selection the preview shows and the statement that made it; for tests.
    const DataSet& selection() const { return m_selection; }
    QString statement() const { return m_statement; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void CMBNOTESClick();
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();

private:
    QStringList picked() const;
    void print();
    void showPreview(bool shown);

    Frame* m_main;
    QComboBox* m_notes;
    QListWidget* m_picked;
    QTableView* m_grid;
    QSize m_sizeBeforePreview; // the size the dialog goes back to when the preview hides
    QPushButton* m_ok;
    DataSet m_selection;
    QString m_statement;
    SelectionModel* m_model;
};
