#include "ui/printing/AddrRept.h"

#include "core/navigation/NavigationModel.h"
#include "core/printing/AddressListPrinter.h"
#include "core/printing/FormLetterPrinter.h"
#include "core/printing/LabelPrinter.h"
#include "core/printing/SelectionStatement.h"
#include "core/state/Globals.h"
#include "core/storage/ConnectionText.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Frame.h"
#include "ui/common/PrintDialog.h"
#include "ui/common/Prompts.h"
#include "ui/printing/PrintingProgress.h"
#include "ui/printing/SelectionModel.h"
#include "ui/printing/TwoStepSelection.h"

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

QCheckBox* checkBox(const char* name, const QString& caption, const QString& hint)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QString::fromLatin1(name));
    box->setToolTip(hint);
    return box;
}

QComboBox* editableList(const char* name, const QString& hint)
{
    auto* list = new QComboBox;
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->setToolTip(hint);
    return list;
}

QLineEdit* lineField(const char* name, const QString& hint)
{
    auto* field = new QLineEdit;
    field->setObjectName(QString::fromLatin1(name));
    field->setToolTip(hint);
    return field;
}

// Labels print on the chosen paper as the layout says only when it holds them as a letter page does; a layout
// the paper cuts shorter (a column past its edge, rows moved to the next page) prints when the user says so.
bool labelsFitOrAccepted(QWidget* parent, const LabelLayout& layout, const PageArea& paper)
{
    const QStringList overflows = labelOverflow(layout, paper);
    if (overflows.isEmpty() || overflows == labelOverflow(layout)) {
        return true;
    }
    return Prompts::confirm(parent, QStringLiteral("This label layout does not fit the paper chosen: %1. Print it all "
                                                   "the same? ")
                                        .arg(overflows.join(QStringLiteral("; "))));
}

} // namespace

TAddrRept1::TAddrRept1(QWidget* mainWindow, Frame* frame)
    : QDialog(mainWindow, Qt::Dialog)
    , m_main(frame)
    , m_books(editableList("CMBADDRBOOK", QStringLiteral("Select Address Book to Print")))
    , m_from(lineField("Edit1", QStringLiteral("Enter Letters of Last Name to Start Printing")))
    , m_to(lineField("Edit2", QStringLiteral("Enter Letters of Last Name to End Printing")))
    , m_sort(new QButtonGroup(this))
    , m_allBooks(
          checkBox("CHKALLBKS", QStringLiteral("Print all Address Books"), QStringLiteral("Print all Address Books")))
    , m_birthdayCard(checkBox("CHKBRTCRD", QStringLiteral("Select Birthday Card"),
                              QStringLiteral("Print Names and Addresses Checked for Birthday Cards")))
    , m_birthdayGift(checkBox("CHKBRTGFT", QStringLiteral("Select Birthday Gift"),
                              QStringLiteral("Print Names and Addresses Checked for Birthday Gift")))
    , m_christmasCard(checkBox("CHKXMSCRD", QStringLiteral("Select Christmas Card"),
                               QStringLiteral("Print Names and Addresses Checked for Christmas Card")))
    , m_christmasGift(checkBox("CHKXMSGFT", QStringLiteral("Select Christmas Gift"),
                               QStringLiteral("Print Names and Addresses Checked for Christmas Gift")))
    , m_byType(checkBox("CHKTYPE", QStringLiteral("Select Address Type"),
                        QStringLiteral("Print Names and Addresses  with Selected Address Type Below")))
    , m_types(editableList("CMBTYPE", QString()))
    , m_letterLabel(new QLabel(QStringLiteral("Select Form Letter:")))
    , m_letters(editableList("CMBFORMLETR", QString()))
    , m_grid(new QTableView)
    , m_ok(dialogButton("OKBtn", kPreviewCaption,
                        QStringLiteral("Print Name and Address Report , Labels or Form Letters")))
    , m_cancel(dialogButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Selection Window")))
    , m_model(new SelectionModel(m_selection, addressFields(), this))
{
    setObjectName(QStringLiteral("TAddrRept1"));
    setWindowTitle(QStringLiteral("Name and Address Report"));
    setModal(false);
    setUpPreviewGrid(m_grid, m_model);
    QPushButton* help = dialogButton("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Selection Window"));
    connect(m_ok, &QPushButton::clicked, this, &TAddrRept1::OKBtnClick);
    connect(m_cancel, &QPushButton::clicked, this, &TAddrRept1::CancelBtnClick);
    connect(help, &QPushButton::clicked, this, &TAddrRept1::HelpBtnClick);
    connect(m_letters, &QComboBox::activated, this, &TAddrRept1::CMBFORMLETRClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildCriteria());
    layout->addWidget(m_grid, 1);
    layout->addLayout(dialogButtonRow({m_ok, m_cancel, help}));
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
    for (int item = 0; item < items.size(); ++item) {
        auto* button = new QRadioButton(items[item]);
        button->setObjectName(QStringLiteral("SortItem%1").arg(item + 1));
        m_sort->addButton(button, item);
        sortItems->addWidget(button);
    }
    m_sort->button(0)->setChecked(true);

    auto* columns = new QHBoxLayout(criteria);
    columns->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(buildCardsAndGifts());
    columns->addLayout(left, 1);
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
    grid->addWidget(m_types, 2, 1);
    return panel;
}

void TAddrRept1::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        formShow();
    }
    QDialog::showEvent(event);
}

void TAddrRept1::reportModeChanged()
{
    if (isVisible() && globals().ReportMode != m_shownMode) {
        formClose();
        formShow();
    }
}

// FormShow: the lists are filled afresh at every showing; the other criteria stay as the user left them.
void TAddrRept1::formShow()
{
    m_shownMode = globals().ReportMode;
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    showPreview(false);
    fillTypes();
    fillBooks();
    m_labels = LabelLayout{};
    const bool letters = m_shownMode == kReportFormLetters;
    m_letterLabel->setVisible(letters);
    m_letters->setVisible(letters);
    if (letters) {
        fillLetters();
    }
}

void TAddrRept1::fillTypes()
{
    const TGlobals& g = globals();
    DataSet types;
    types.setConnectionString(BaseConnectionString(g.DatabasePath, g.ProgramFolder));
    types.setTableName(QStringLiteral("AddrType"));
    types.setColumns({QStringLiteral("TPTYPE")});
    types.setSort(QStringLiteral("TPTYPE"));
    m_types->clear();
    if (!openWithLogin(types, frameLogin(), LoginRetry::WhateverTheLoginGave)) {
        Prompts::inform(this, types.lastError());
        return;
    }
    for (types.first(); !types.eof(); types.next()) {
        m_types->addItem(types.text(QStringLiteral("TPTYPE")));
    }
    m_types->setCurrentIndex(m_types->count() > 0 ? 0 : -1);
}

// The books as the address tree names them, each node's text before its first " - ".
void TAddrRept1::fillBooks()
{
    m_books->clear();
    const NavigationModel* tree = m_main->addressTree();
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
    for (m_letterRows.first(); !m_letterRows.eof(); m_letterRows.next()) {
        m_letters->addItem(m_letterRows.text(QStringLiteral("FrmLtrName")));
    }
    m_letterRows.first();
    m_letters->setCurrentIndex(m_letters->count() > 0 ? 0 : -1);
}

// Reads table FormLetter afresh, sorted by name; false, after saying why, when it cannot be read.
bool TAddrRept1::openLetters()
{
    const TGlobals& g = globals();
    m_letterRows.close();
    m_letterRows.setConnectionString(BaseConnectionString(g.DatabasePath, g.ProgramFolder));
    m_letterRows.setTableName(QStringLiteral("FormLetter"));
    m_letterRows.setSort(QStringLiteral("FrmLtrName"));
    if (!openWithLogin(m_letterRows, frameLogin(), LoginRetry::WhateverTheLoginGave)) {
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
    if (!m_letterRows.isOpen() || m_letterRows.isEmpty()) {
        return FormLetter{};
    }
    const QVariant id = m_letterRows.value(QStringLiteral("ID"));
    const QString name = m_letterRows.text(QStringLiteral("FrmLtrName"));
    if (!openLetters()) {
        return std::nullopt;
    }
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
    for (m_letterRows.first(); !m_letterRows.eof(); m_letterRows.next()) {
        if (m_letterRows.text(QStringLiteral("FrmLtrName")) == m_letters->currentText()) {
            return;
        }
    }
    m_letterRows.seek(standing);
}

AddressCriteria TAddrRept1::criteria() const
{
    AddressCriteria criteria;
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
    criteria.sortItem = m_sort->checkedId();
    return criteria;
}

void TAddrRept1::OKBtnClick()
{
    if (m_ok->text() == kPreviewCaption) {
        if (!openSelection()) {
            return;
        }
        showPreview(true);
        m_letterLabel->hide();
        m_letters->hide();
        m_ok->setText(kPrintCaption);
        return;
    }
    m_ok->setText(kPreviewCaption);
    showPreview(false);
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    print();
    if (globals().ReportMode == kReportFormLetters) {
        m_letterLabel->show();
        m_letters->show();
    }
    m_ok->setEnabled(true);
    m_cancel->setEnabled(true);
}

// A statement the database refuses previews and prints as an empty selection. The statement quotes every
// value, so only the database itself can refuse it. A file that cannot be read is reported, and the dialog
// stays in the selecting state; false then.
bool TAddrRept1::openSelection()
{
    m_statement = addressStatement(criteria());
    const QString error = openQuery(m_selection, m_statement);
    m_model->refresh();
    if (!error.isEmpty()) {
        Prompts::inform(this, error);
        return false;
    }
    return true;
}

void TAddrRept1::print()
{
    const std::optional<FormLetter> letter =
        globals().ReportMode == kReportFormLetters ? chosenLetter() : std::optional<FormLetter>(FormLetter{});
    if (!letter) {
        return;
    }
    const std::shared_ptr<PrintCanvas> canvas = PrintDialog::choose(this);
    if (!canvas) {
        return;
    }
    if (globals().ReportMode == kReportLabels &&
        !labelsFitOrAccepted(this, readLabelLayout(globals().ProgramFolder + u'/' + kLabelLayoutFile, m_labels),
                             canvas->pageArea())) {
        return;
    }
    if (printOn(*canvas, *letter) == PrintOutcome::Failed) {
        Prompts::inform(this, canvas->error());
    }
}

PrintOutcome TAddrRept1::printOn(PrintCanvas& canvas, const FormLetter& letter)
{
    PrintingProgress progress(this, m_selection.recordCount());
    const QString mode = globals().ReportMode;
    if (mode == kReportLabels) {
        m_labels = readLabelLayout(globals().ProgramFolder + u'/' + kLabelLayoutFile, m_labels);
        return printLabels(canvas, m_selection, m_labels, progress.report());
    }
    if (mode == kReportFormLetters) {
        return printFormLetters(canvas, m_selection, letter, progress.report());
    }
    return printAddressList(canvas, m_selection, progress.report());
}

void TAddrRept1::showPreview(bool shown)
{
    showPreviewGrid(this, m_grid, shown, m_sizeBeforePreview);
}

void TAddrRept1::CancelBtnClick()
{
    if (m_grid->isVisible()) {
        m_ok->setText(kPreviewCaption);
        showPreview(false);
        return;
    }
    close();
}

void TAddrRept1::HelpBtnClick()
{
    m_main->ShowHelp(QStringLiteral("name_and_address_reports.htm"));
}

// FormClose, however the dialog goes (Cancel, its close box, Escape): back to the selecting state, with the
// selection let go.
void TAddrRept1::hideEvent(QHideEvent* event)
{
    if (!event->spontaneous()) {
        formClose();
    }
    QDialog::hideEvent(event);
}

void TAddrRept1::formClose()
{
    m_ok->setText(kPreviewCaption);
    showPreview(false);
    m_selection.close();
    m_letterRows.close();
    m_model->refresh();
}
