#pragma once

#include "core/storage/DataSet.h"
#include "ui/printing/TwoStepSelection.h"

#include <QDialog>

class Frame;
class QComboBox;
class QListWidget;
class SelectionModel;

// Prints clip notes: notes picked from the list gather below it, OK previews them and a second click prints
// them, one line a note.
class TNoteRept1 : public QDialog
{
    Q_OBJECT

public:
    // FRAME is what the dialog asks for the tables and help; MAIN_WINDOW is its parent.
    TNoteRept1(Frame& frame, QWidget* mainWindow);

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

    Frame& m_frame;
    QComboBox* m_notes;
    QListWidget* m_picked;
    DataSet m_selection;
    QString m_statement;
    SelectionModel* m_model;
    TwoStepSelection m_steps;
};
