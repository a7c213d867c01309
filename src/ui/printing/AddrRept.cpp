/*
 * Collects the criteria for a name and address report, turns them into a selection statement and
 * shows the matching rows in the preview grid kept by m_steps; a second OK prints them. The report
 * mode in globals() picks what is printed: a list, mailing labels read from the label layout file,
 * or form letters taken from table FormLetter. Each showing runs formShow, which fills the lists
 * again, and each hide runs formClose, which lets the selection and the letters go. m_letterRows
 * stays on the row of the letter chosen in m_letters, and print() reads that letter again just
 * before printing.
 */
#include "ui/printing/AddrRept.h"

#include "core/navigation/NavigationModel.h"
#include "core/printing/AddressListPrinter.h"
#include "core/printing/FormLetterPrinter.h"
#include "core/printing/LabelPrinter.h"
#include "core/printing/SelectionStatement.h"
#include "core/state/Globals.h"
#include "core/storage/ProgramTables.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Frame.h"
#include "ui/common/NamedControl.h"
#include "ui/common/PrintDialog.h"
#include "ui/common/Prompts.h"
#include "ui/printing/SelectionModel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The list is editable with NoInsert, so typing never adds an item, and currentText() can hold a
// name that is not in the list.
QComboBox* editableList(const char* name, const QString& hint)
{
    auto* list = namedControl<QComboBox>(name, hint);
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    return list;
}

// Labels print on the chosen paper as the layout says only when it holds them as a letter page does; a layout
// the paper cuts shorter (a column past its edge, rows moved to the next page) prints when the user says so.
bool labelsFitOrAccepted(QWidget* parent, const LabelLayout& layout, const PageArea& paper)
{
    // The paper check is compared with labelOverflow without a paper. The label setup dialog asks
    // about that list when it saves, so only overflows that this paper adds, or removes, bring a
    // second question.
    const QStringList overflows = labelOverflow(layout, paper);
    // For example, a layout that runs past the page edge by the same amount on both gives two
    // equal lists, and the print goes ahead without asking.
    if (overflows.isEmpty() || overflows == labelOverflow(layout)) {
        return true;
    }
    // A no stops the print before anything is sent to the canvas.
    return Prompts::confirm(parent, QStringLiteral("This label layout does not fit the paper chosen: %1. Print it all "
                                                   "the same? ")
                                        .arg(overflows.join(QStringLiteral("; "))));
}

} // namespace

// The members are built in the header's order, so m_selection exists before m_model takes it, and
// m_model exists before m_steps takes it.
TAddrRept1::TAddrRept1(Frame& frame, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog)
    , m_frame(frame)
    , m_books(editableList("CMBADDRBOOK", QStringLiteral("Select Address Book to Print")))
    , m_from(namedControl<QLineEdit>("Edit1", QStringLiteral("Enter Letters of Last Name to Start Printing")))
    , m_to(namedControl<QLineEdit>("Edit2", QStringLiteral("Enter Letters of Last Name to End Printing")))
    , m_sort(new QButtonGroup(this))
    , m_allBooks(namedControl<QCheckBox>("CHKALLBKS", QStringLiteral("Print all Address Books"),
                                         QStringLiteral("Print all Address Books")))
    , m_birthdayCard(namedControl<QCheckBox>("CHKBRTCRD",
                                             QStringLiteral("Print Names and Addresses Checked for Birthday Cards"),
                                             QStringLiteral("Select Birthday Card")))
    , m_birthdayGift(namedControl<QCheckBox>("CHKBRTGFT",
                                             QStringLiteral("Print Names and Addresses Checked for Birthday Gift"),
                                             QStringLiteral("Select Birthday Gift")))
    , m_christmasCard(namedControl<QCheckBox>("CHKXMSCRD",
                                              QStringLiteral("Print Names and Addresses Checked for Christmas Card"),
                                              QStringLiteral("Select Christmas Card")))
    , m_christmasGift(namedControl<QCheckBox>("CHKXMSGFT",
                                              QStringLiteral("Print Names and Addresses Checked for Christmas Gift"),
                                              QStringLiteral("Select Christmas Gift")))
    , m_byType(namedControl<QCheckBox>("CHKTYPE",
                                       QStringLiteral("Print Names and Addresses  with Selected Address Type Below"),
                                       QStringLiteral("Select Address Type")))
    , m_types(editableList("CMBTYPE", QString()))
    , m_letterLabel(new QLabel(QStringLiteral("Select Form Letter:")))
    , m_letters(editableList("CMBFORMLETR", QString()))
    , m_cancel(dialogButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Selection Window")))
    , m_model(new SelectionModel(m_selection, addressFields(), this))
    , m_steps(this, m_model, QStringLiteral("Print Name and Address Report , Labels or Form Letters"))
{
    setObjectName(QStringLiteral("TAddrRept1"));
    setWindowTitle(QStringLiteral("Name and Address Report"));
    // The dialog is modeless, so the main window stays usable while it is open, and
    // reportModeChanged can reach it while it is showing.
    setModal(false);
    QPushButton* help = dialogButton("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Selection Window"));
    // The OK button belongs to m_steps, and this one slot handles both steps, preview and print.
    connect(m_steps.okButton(), &QPushButton::clicked, this, &TAddrRept1::OKBtnClick);
    connect(m_cancel, &QPushButton::clicked, this, &TAddrRept1::CancelBtnClick);
    connect(help, &QPushButton::clicked, this, &TAddrRept1::HelpBtnClick);
    // activated is emitted only on a choice by the user, so the setCurrentIndex calls in
    // fillLetters do not move the table.
    connect(m_letters, &QComboBox::activated, this, &TAddrRept1::CMBFORMLETRClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildCriteria());
    layout->addWidget(m_steps.grid(), 1);
    layout->addLayout(dialogButtonRow({m_steps.okButton(), m_cancel, help}));
}

TAddrRept1::~TAddrRept1() = default;

QWidget* TAddrRept1::buildCriteria()
{
    auto* criteria = new QWidget;
    auto* fields = new QFormLayout;
    fields->addRow(new QLabel(QStringLiteral("Select Address Book:")), m_books);
    fields->addRow(new QLabel(QStringLiteral("Enter From Last Name:")), m_from);
    fields->addRow(new QLabel(QStringLiteral("Enter To Last Name:")), m_to);
    fields->addRow(m_allBooks);
    fields->addRow(m_letterLabel, m_letters);

    auto* sortBox = new QGroupBox(QStringLiteral(" Sort Name and Addresses by  "));
    sortBox->setObjectName(QStringLiteral("AdvOfficeRadioGroup1"));
    auto* sortItems = new QVBoxLayout(sortBox);
    const QStringList& items = addressSortItems();
    // Each button's id is its index in addressSortItems, so checkedId() gives criteria() the
    // item's index; for example, the second item has id 1 and is named SortItem2.
    for (int item = 0; item < items.size(); ++item) {
        auto* button = new QRadioButton(items[item]);
        button->setObjectName(QStringLiteral("SortItem%1").arg(item + 1));
        m_sort->addButton(button, item);
        sortItems->addWidget(button);
    }
    // The group is exclusive, so once the first item is checked one item always stays checked.
    m_sort->button(0)->setChecked(true);

    auto* columns = new QHBoxLayout(criteria);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(buildCardsAndGifts());
    columns->addLayout(left, 1);
    // The sort group sits to the right of the fields, aligned to the top.
    columns->addWidget(sortBox, 0, Qt::AlignTop);
    return criteria;
}

QWidget* TAddrRept1::buildCardsAndGifts()
{
    auto* panel = new QGroupBox(QStringLiteral(" Select Cards and Gifts "));
    panel->setObjectName(QStringLiteral("CardsAndGifts"));
    auto* grid = new QGridLayout(panel);
    grid->addWidget(m_birthdayCard, 0, 0);
    grid->addWidget(m_birthdayGift, 0, 1);
    grid->addWidget(m_christmasCard, 1, 0);
    grid->addWidget(m_christmasGift, 1, 1);
    grid->addWidget(m_byType, 2, 0);
    // The type list sits beside its check box, and is used only when that box is checked.
    grid->addWidget(m_types, 2, 1);
    return panel;
}

void TAddrRept1::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, such as restoring a minimised window. Only a
    // show() from the program starts a fresh showing.
    if (!event->spontaneous()) {
        formShow();
    }
    QDialog::showEvent(event);
}

void TAddrRept1::reportModeChanged()
{
    // A hidden dialog needs nothing here, because formShow reads the mode again when the dialog is
    // next shown.
    if (isVisible() && globals().ReportMode != m_shownMode) {
        formClose();
        formShow();
    }
}

// FormShow: the lists are filled afresh at every showing; the other criteria stay as the user left them.
void TAddrRept1::formShow()
{
    // The mode is kept so that reportModeChanged can tell whether the dialog is out of date.
    m_shownMode = globals().ReportMode;
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    m_steps.backToSelecting();
    fillTypes();
    fillBooks();
    // The layout carried over from an earlier showing is dropped before a label print reads the
    // file again.
    m_labels = LabelLayout{};
    // Table FormLetter is opened only in form letter mode. In the other modes m_letterRows stays
    // closed and chosenLetter is never called.
    const bool letters = m_shownMode == kReportFormLetters;
    m_letterLabel->setVisible(letters);
    m_letters->setVisible(letters);
    if (letters) {
        fillLetters();
    }
}

void TAddrRept1::fillTypes()
{
    DataSet types;
    types.setTableName(QStringLiteral("AddrType"));
    types.setColumns({QStringLiteral("TPTYPE")});
    types.setSort(QStringLiteral("TPTYPE"));
    m_types->clear();
    // If the table cannot be opened, the list stays empty after the user is told why.
    if (!m_frame.tables().openWithLogin(types)) {
        Prompts::inform(this, types.lastError());
        return;
    }
    for (types.first(); !types.eof(); types.next()) {
        m_types->addItem(types.text(QStringLiteral("TPTYPE")));
    }
    // The first type is chosen, or none when the table is empty.
    m_types->setCurrentIndex(m_types->count() > 0 ? 0 : -1);
}

// The books as the address tree names them, each node's text before its first " - ".
void TAddrRept1::fillBooks()
{
    m_books->clear();
    const NavigationModel* tree = m_frame.addressTree();
    // Only the top-level nodes of the tree are taken as books.
    for (int node = 0; node < tree->topCount(); ++node) {
        m_books->addItem(tree->topName(node));
    }
    m_books->setCurrentIndex(m_books->count() > 0 ? 0 : -1);
}

// The form letters by name; the table stands on the first, the letter printed unless another is chosen.
void TAddrRept1::fillLetters()
{
    m_letters->clear();
    if (!openLetters()) {
        return;
    }
    // Filling the list walks the table to its end.
    for (m_letterRows.first(); !m_letterRows.eof(); m_letterRows.next()) {
        m_letters->addItem(m_letterRows.text(QStringLiteral("FrmLtrName")));
    }
    // The table goes back to the first row, so it matches item 0 chosen below.
    m_letterRows.first();
    m_letters->setCurrentIndex(m_letters->count() > 0 ? 0 : -1);
}

// Reads table FormLetter afresh, sorted by name; false, after saying why, when it cannot be read.
bool TAddrRept1::openLetters()
{
    // The table is closed first so that it can be opened again while already open, as chosenLetter
    // does.
    m_letterRows.close();
    m_letterRows.setTableName(QStringLiteral("FormLetter"));
    m_letterRows.setSort(QStringLiteral("FrmLtrName"));
    if (!m_frame.tables().openWithLogin(m_letterRows)) {
        Prompts::inform(this, m_letterRows.lastError());
        return false;
    }
    return true;
}

// The letter the table stands on, read again so that what the letter window saved since the dialog was shown
// is printed; an empty letter when there was none to choose. None, after saying why, when the file cannot be
// read or the letter has been deleted.
std::optional<FormLetter> TAddrRept1::chosenLetter()
{
    // An empty letter lets the print go on without a body, rather than stopping it.
    if (!m_letterRows.isOpen() || m_letterRows.isEmpty()) {
        return FormLetter{};
    }
    // The ID and name are taken before openLetters reopens the table, which loses the row the
    // table stood on.
    const QVariant id = m_letterRows.value(QStringLiteral("ID"));
    const QString name = m_letterRows.text(QStringLiteral("FrmLtrName"));
    if (!openLetters()) {
        return std::nullopt;
    }
    // The search is by ID, not by name, so a letter renamed in the letter window is still found.
    // The name is used only in the message.
    if (!m_letterRows.locate({QStringLiteral("ID")}, {id}, DataSet::Match::Exact)) {
        Prompts::inform(this, QStringLiteral("The form letter %1 is no longer on file.").arg(name));
        return std::nullopt;
    }
    return formLetterOf(m_letterRows);
}

// A name that matches no letter exactly leaves the table on the letter it stood on.
void TAddrRept1::CMBFORMLETRClick()
{
    if (!m_letterRows.isOpen()) {
        return;
    }
    const int standing = m_letterRows.recordNumber();
    // The loop stops on the first row whose name matches, leaving the table there. With duplicate
    // names, the first one in name order wins.
    for (m_letterRows.first(); !m_letterRows.eof(); m_letterRows.next()) {
        if (m_letterRows.text(QStringLiteral("FrmLtrName")) == m_letters->currentText()) {
            return;
        }
    }
    // For example, if the typed text is "Draft" and no letter has that name, the table goes back
    // to the record it stood on before the loop.
    m_letterRows.seek(standing);
}

AddressCriteria TAddrRept1::criteria() const
{
    AddressCriteria criteria;
    // A book name typed into the editable list counts even if no such book exists.
    criteria.book = m_books->currentText();
    criteria.allBooks = m_allBooks->isChecked();
    criteria.fromName = m_from->text();
    criteria.toName = m_to->text();
    criteria.birthdayCard = m_birthdayCard->isChecked();
    criteria.birthdayGift = m_birthdayGift->isChecked();
    criteria.christmasCard = m_christmasCard->isChecked();
    criteria.christmasGift = m_christmasGift->isChecked();
    criteria.byType = m_byType->isChecked();
    criteria.type = m_types->currentText();
    // This is the index of the sort item, as the button ids were given in buildCriteria.
    criteria.sortItem = m_sort->checkedId();
    return criteria;
}

void TAddrRept1::OKBtnClick()
{
    QPushButton* ok = m_steps.okButton();
    // First click: open the selection and preview it. If the selection cannot be read, the dialog
    // stays in the selecting state.
    if (m_steps.step() == TwoStepSelection::Step::Selecting) {
        if (!openSelection()) {
            return;
        }
        m_steps.showPreview();
        // The letter chooser is hidden during the preview and shown again after the print.
        m_letterLabel->hide();
        m_letters->hide();
        return;
    }
    // The dialog goes back to selecting before printing, so it ends there whether the print is
    // cancelled, refused or done.
    m_steps.backToSelecting();
    // OK and Cancel are disabled while print() runs and enabled again afterwards.
    ok->setEnabled(false);
    m_cancel->setEnabled(false);
    print();
    if (globals().ReportMode == kReportFormLetters) {
        m_letterLabel->show();
        m_letters->show();
    }
    ok->setEnabled(true);
    m_cancel->setEnabled(true);
}

// A statement the database refuses previews and prints as an empty selection. The statement quotes every
// value, so only the database itself can refuse it. A file that cannot be read is reported, and the dialog
// stays in the selecting state; false then.
bool TAddrRept1::openSelection()
{
    // The statement is kept for tests through statement().
    m_statement = addressStatement(criteria());
    const QString error = openQuery(m_frame.tables(), m_selection, m_statement);
    // The grid is refreshed before the error is checked, so it never shows rows from an earlier
    // selection.
    m_model->refresh();
    if (!error.isEmpty()) {
        Prompts::inform(this, error);
        return false;
    }
    return true;
}

void TAddrRept1::print()
{
    // Only form letter mode reads a letter. The other modes pass an empty one, which their
    // printers do not use.
    const std::optional<FormLetter> letter =
        globals().ReportMode == kReportFormLetters ? chosenLetter() : std::optional<FormLetter>(FormLetter{});
    // If the letter could not be read, nothing is printed and no print dialog is shown.
    if (!letter) {
        return;
    }
    const std::shared_ptr<PrintCanvas> canvas = PrintDialog::choose(this);
    // A null canvas means the print dialog was cancelled.
    if (!canvas) {
        return;
    }
    if (globals().ReportMode == kReportLabels &&
        !labelsFitOrAccepted(this, readLabelLayout(globals().ProgramFolder + u'/' + kLabelLayoutFile, m_labels),
                             canvas->pageArea())) {
        return;
    }
    // The record count of the selection is passed to m_steps for the print.
    m_steps.printOn(*canvas, m_selection.recordCount(),
                    [this, &letter](PrintCanvas& chosen, const PrintProgress& progress) {
                        return printReport(chosen, *letter, progress);
                    });
}

PrintOutcome TAddrRept1::printReport(PrintCanvas& canvas, const FormLetter& letter, const PrintProgress& progress)
{
    const QString mode = globals().ReportMode;
    if (mode == kReportLabels) {
        // The layout file is read again when the print runs, and the result is kept in m_labels.
        m_labels = readLabelLayout(globals().ProgramFolder + u'/' + kLabelLayoutFile, m_labels);
        return printLabels(canvas, m_selection, m_labels, progress);
    }
    if (mode == kReportFormLetters) {
        return printFormLetters(canvas, m_selection, letter, progress);
    }
    // Any mode other than labels or form letters prints the address list.
    return printAddressList(canvas, m_selection, progress);
}

void TAddrRept1::CancelBtnClick()
{
    // In the preview, Cancel goes back to the criteria. Otherwise it closes the dialog, and
    // hideEvent then runs formClose.
    if (m_steps.step() == TwoStepSelection::Step::Previewing) {
        m_steps.backToSelecting();
        return;
    }
    close();
}

void TAddrRept1::HelpBtnClick()
{
    m_frame.ShowHelp(QStringLiteral("name_and_address_reports.htm"));
}

// FormClose, however the dialog goes (Cancel, its close box, Escape): back to the selecting state, with the
// selection let go.
void TAddrRept1::hideEvent(QHideEvent* event)
{
    // Minimising sends a spontaneous hide, which keeps the selection. A close or hide() from the
    // program lets it go.
    if (!event->spontaneous()) {
        formClose();
    }
    QDialog::hideEvent(event);
}

void TAddrRept1::formClose()
{
    m_steps.backToSelecting();
    m_selection.close();
    m_letterRows.close();
    // The grid is refreshed so it shows the closed selection instead of the old rows.
    m_model->refresh();
}
