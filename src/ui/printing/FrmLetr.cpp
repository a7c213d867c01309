/*
 * Maintains table FormLetter through RecordWindow, which is given one description of the window's
 * fields, save checks, hints and menus. The constructor adds fixed choices to the greeting and
 * closing lists and puts a date row under the window's first layout item. Each showing puts a
 * first letter into an empty table before the rows are shown. A new letter has its return address
 * filled from the first PersonalInfo record. The name and address report prints the letters saved
 * here.
 */
#include "ui/printing/FrmLetr.h"

#include "core/printing/FormLetterPrinter.h"
#include "core/state/Clock.h"
#include "core/storage/DataSet.h"
#include "core/storage/ProgramTables.h"
#include "ui/common/ChildWindow.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/Frame.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// These are the three ways of naming the addressee offered by the LISTSAL field, which keeps its
// value in column FrmLtrSalFmt.
const QStringList kGreetingFormats = {QStringLiteral("First Name"), QStringLiteral("First Name + Last Name"),
                                      QStringLiteral("Salutation + Last Name")};

} // namespace

// The save checks refuse a letter with a blank name or description. The key field, FrmLtrName, is
// also the sort column the report dialog uses.
TFrmLetr1::TFrmLetr1(Frame& frame, QWidget* parent)
    : RecordWindow(
          frame, parent,
          RecordDescription{
              .objectName = QStringLiteral("TFrmLetr1"),
              .caption = QStringLiteral("Create Form Letter"),
              .table = QStringLiteral("FormLetter"),
              .sort = QStringLiteral("FrmLtrName"),
              .fields =
                  {
                      {"DBEdit1", "FrmLtrName", "Enter Form Letter  Name:", "Enter Form Letter Name", FieldKind::Key},
                      {"DBEdit2", "FrmLtrDesc", "Form Letter  Description:", "Enter Form Letter Description"},
                      {"DBEdit3", "FrmLtrAName", "Return Name:", "Enter the Name of the Return Address"},
                      {"DBEdit4", "FrmLtrAddress", "Return Address:", "Enter the Street of the Return Address"},
                      {"DBEdit5", "FrmLtrCity", "City / State / Zip:", "Enter the City of the Return Address"},
                      {"CMBSTATE", "FrmLtrState", {}, "Select State", FieldKind::States, 0, 0},
                      {"DBEdit7", "FrmLtrZip", {}, "Enter the Zip Code of the Return Address", FieldKind::Text, 0, 0},
                      {"CMBGREET", "FrmLtrSal", "Greeting:", "Select the Greeting", FieldKind::Types},
                      {"CHKGREET", "FrmLtrSemiC", "Print Colon instead of Comma", {}, FieldKind::Check, 0, 0},
                      {"LISTSAL", "FrmLtrSalFmt", "Name the Addressee by:", "Select how the Addressee is Named",
                       FieldKind::Choice, 0, -1, kGreetingFormats},
                      {"DBMemo1", "FrmLtrMemo", "Letter:", "Enter the Letter", FieldKind::Memo},
                      {"CMBCLOSE", "FrmLtrClose", "Select Closing Format:", "Select the Closing", FieldKind::Types},
                      {"DBEdit8", "FrmLtrSingtre", "Signature Name:", "Enter the Signature Name"},
                      {"DBText5", "DateCreated", "Date Created:", {}, FieldKind::Display},
                      {"DBText4", "LastUpdated", "Last Updated:", {}, FieldKind::Display, 0, 0},
                  },
              .saveChecks = {{"DBEdit1", SaveCheck::NotBlank, "Form Letter Name cannot be Blank. "},
                             {"DBEdit2", SaveCheck::NotBlank, "Form Letter Description cannot be Blank. "}},
              .hints = {QStringLiteral("Create New Form Letter"), QStringLiteral("Delete Form Letter"),
                        QStringLiteral("Edit Form Letter Record"), QStringLiteral("Save Form Letter Information"),
                        QStringLiteral("Cancel New Entries for Form Letter Record"),
                        QStringLiteral("Find Form Letter Record"), QStringLiteral("Help with Form Letter Record")},
              .deleteQuestion = QStringLiteral("Do You want to Delete Form Letter - "),
              .hasFind = true,
              .findHint = QStringLiteral("Find Form Letter Record"),
              .findLabel = QStringLiteral("Enter approximate Form Letter Name:"),
              .refreshOnAddAndDelete = false,
              .menus = MenuStyle::SharedEdit,
              .updateStampColumn = QStringLiteral("LastUpdated"),
              .helpTopic = QStringLiteral("printing_name_and_address_form_l.htm"),
          })
    , m_date(new QDateEdit(Clock::now().date()))
{
    setWindowFlags(kChildWindowFlags);
    // CMBGREET and CMBCLOSE are Types fields, and their choices are fixed here rather than read
    // from a table.
    fillList("CMBGREET", {QStringLiteral("Dear"), QStringLiteral("Attention"), QStringLiteral("Greetings"),
                          QStringLiteral("Welcome")});
    fillList("CMBCLOSE", {QStringLiteral("Sincerely"), QStringLiteral("Yours Truly"), QStringLiteral("Regards"),
                          QStringLiteral("Best Regards"), QStringLiteral("Thank You")});
    // The date is only shown: no column keeps it and no letter prints it.
    m_date->setObjectName(QStringLiteral("DateTimePicker1"));
    m_date->setCalendarPopup(true);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Date:")));
    dateRow->addWidget(m_date);
    dateRow->addStretch(1);
    // The date row becomes the second item of the window's vertical layout.
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, dateRow);
}

void TFrmLetr1::fillList(const char* name, const QStringList& items)
{
    // The field is looked up by its object name from the field description.
    auto* list = static_cast<QComboBox*>(field(QString::fromLatin1(name)));
    const QSignalBlocker quiet(list); // filling the list is no typing into the row
    list->addItems(items);
    // No item is chosen until a row gives the field its value.
    list->setCurrentIndex(-1);
}

// Each showing stands on the first letter in edit mode; an empty table first gets its seeded letter.
void TFrmLetr1::FormShow()
{
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    // The seed is added only when the table opened and has no rows.
    if (openRows() && rows().isEmpty()) {
        seedFirstLetter();
    }
    OpenTable(QString());
}

void TFrmLetr1::seedFirstLetter()
{
    DataSet& letters = rows();
    // The && chain stops at the first step that fails, so a failed append never sets values. The
    // two values fill the columns the save checks require.
    const bool saved =
        letters.append() && letters.setValue(QStringLiteral("FrmLtrName"), QStringLiteral("First Form Letter")) &&
        letters.setValue(QStringLiteral("FrmLtrDesc"), QStringLiteral("First Form Letter Description")) &&
        letters.post();
    // If any step failed, the reason shown is the last error of the table.
    if (!saved) {
        showError(letters.lastError());
    }
}

void TFrmLetr1::TAddBtnClick()
{
    DataSet person;
    person.setTableName(QStringLiteral("PersonalInfo"));
    // The record read is the first one in last name, then first name order.
    person.setSort(QStringLiteral("UserLastName;UserFirstName"));
    // Without a readable personal record the new letter starts without a return address.
    if (!mainFrame().tables().openWithLogin(person)) {
        showError(person.lastError());
    } else {
        // person.first() runs only when the table opened.
        person.first();
    }
    // The address is read, and the table closed, before the base add puts the window's rows into
    // insert.
    const ReturnAddress from = returnAddressOf(person);
    person.close();

    RecordWindow::TAddBtnClick();
    // If the base add did not start a new row, nothing is filled in.
    if (rows().state() != DataSet::State::Insert) {
        return;
    }
    const std::pair<const char*, QString> values[] = {{"FrmLtrAName", from.name},
                                                      {"FrmLtrAddress", from.address},
                                                      {"FrmLtrCity", from.city},
                                                      {"FrmLtrState", from.state},
                                                      {"FrmLtrZip", from.zip}};
    for (const auto& [column, value] : values) {
        // Empty parts are skipped, so those columns keep what the new row started with. A failed
        // setValue is reported, and the loop goes on with the rest.
        if (!value.isEmpty() && !rows().setValue(QString::fromLatin1(column), value)) {
            showError(rows().lastError());
        }
    }
    // The controls are shown again so they display the values just set on the row.
    showRow();
}

QWidget* TFrmLetr1::clipboardTarget() const
{
    return field(QStringLiteral("DBMemo1"));
}
