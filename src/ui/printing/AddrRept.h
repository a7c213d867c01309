#pragma once

#include "core/printing/FormLetterPrinter.h"
#include "core/printing/LabelLayout.h"
#include "core/printing/PageScheme.h"
#include "core/storage/DataSet.h"
#include "ui/printing/TwoStepSelection.h"

#include <QDialog>

#include <optional>

class Frame;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SelectionModel;
struct AddressCriteria;

// Chooses names and addresses and prints them as a list, as mailing labels or as form letters, by the report
// mode the main window set: OK previews the selection, a second click prints it.
class TAddrRept1 : public QDialog
{
    Q_OBJECT

public:
    // FRAME is what the dialog asks for the address books, the tables and help; MAIN_WINDOW is its parent.
    TAddrRept1(Frame& frame, QWidget* mainWindow);
    ~TAddrRept1() override;

    // The selection the preview shows and a print prints; for tests.
    const DataSet& selection() const { return m_selection; }
    QString statement() const { return m_statement; }
    // The form letters the chooser offers, standing on the one a print prints; for tests.
    const DataSet& letters() const { return m_letterRows; }

    // The frame has set the report mode: a dialog showing in another mode is shown afresh in the new one, as
    // it would be when opened.
    void reportModeChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();
    void CMBFORMLETRClick();

private:
    QWidget* buildCriteria();
    QWidget* buildCardsAndGifts();
    void fillTypes();
    void fillBooks();
    void formShow();
    void formClose();
    void fillLetters();
    bool openLetters();
    std::optional<FormLetter> chosenLetter();
    AddressCriteria criteria() const;
    bool openSelection();
    void print();
    PrintOutcome printReport(PrintCanvas& canvas, const FormLetter& letter, const PrintProgress& progress);

    Frame& m_frame;
    QComboBox* m_books;
    QLineEdit* m_from;
    QLineEdit* m_to;
    QButtonGroup* m_sort;
    QCheckBox* m_allBooks;
    QCheckBox* m_birthdayCard;
    QCheckBox* m_birthdayGift;
    QCheckBox* m_christmasCard;
    QCheckBox* m_christmasGift;
    QCheckBox* m_byType;
    QComboBox* m_types;
    QLabel* m_letterLabel;
    QComboBox* m_letters;
    QPushButton* m_cancel;
    DataSet m_selection;
    QString m_statement;
    SelectionModel* m_model;
    TwoStepSelection m_steps;
    LabelLayout m_labels;
    DataSet m_letterRows;
    QString m_shownMode; // the report mode the dialog was last shown in
};
