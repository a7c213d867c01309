/*
 * Edits the label grid in four line edits: columns, rows and the right and down shifts. They are
 * read from the layout file at each showing and written back when OK accepts them. The report
 * dialog reads the same file, at the same path under ProgramFolder, when it prints labels. OK
 * checks the fields in order, asks about a layout that overflows the page and hides the dialog
 * only after the file is written. Hiding, not closing, keeps the one dialog for the next showing.
 */
#include "ui/printing/LablRept.h"

#include "core/printing/LabelLayout.h"
#include "core/state/Globals.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Frame.h"
#include "ui/common/Prompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// maxLength is the usual number of characters in the field. initial is the text the field has
// until a readable file replaces it.
struct LayoutField
{
    const char* name;
    const char* label;
    int maxLength;
    const char* initial;
};

// The order is the order of the file's lines and of the grid rows. Columns take one digit, up to
// 9; the other fields take two, up to 99.
const std::array<LayoutField, 4> kFields = {{
    {"Edit1", "Enter Number of Label Columns per Page:", 1, "3"},
    {"Edit2", "Enter Number of Label Rows per Page:", 2, "16"},
    {"Edit3", "Enter Number of Spaces to Shift Right per Column:", 2, "2"},
    {"Edit4", "Enter Number of Spaces to Shift Down per Row:", 2, "2"},
}};

// The unit note spans this row and the next, the rows of the two space fields.
constexpr int kFirstSpaceField = 2; // Edit3, followed by Edit4

} // namespace

TLablRept1::TLablRept1(Frame& frame, QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("TLablRept1"));
    setWindowTitle(QStringLiteral("Set Up Labels to Print"));
    setModal(false);
    auto* banner = new QLabel(QStringLiteral("Assume 8-1/2 x 11 Inch Page"));
    banner->setObjectName(QStringLiteral("Label6"));
    auto* form = new QGridLayout;
    for (size_t index = 0; index < kFields.size(); ++index) {
        const LayoutField& described = kFields[index];
        auto* field = new QLineEdit(QString::fromLatin1(described.initial));
        field->setObjectName(QString::fromLatin1(described.name));
        field->setMaxLength(described.maxLength);
        // m_fields, kFields and the grid rows share one index.
        m_fields[index] = field;
        form->addWidget(new QLabel(QString::fromLatin1(described.label)), int(index), 0);
        form->addWidget(field, int(index), 1);
    }
    // The unit of the two space fields, beside them.
    auto* note = new QLabel(QStringLiteral("1 Space = 0.1 Inch"));
    note->setObjectName(QStringLiteral("Label5"));
    // The note is put in row 2, column 2, and spans two rows and one column.
    form->addWidget(note, kFirstSpaceField, 2, 2, 1, Qt::AlignVCenter);

    QPushButton* ok = dialogButton("OKBtn", QStringLiteral("OK"), QStringLiteral("Select Label Setup"));
    QPushButton* cancel = dialogButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Close Selection Window"));
    QPushButton* help = dialogButton("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Selection Window"));
    // Default makes Enter in a field press OK.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TLablRept1::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &TLablRept1::CancelBtnClick);
    connect(help, &QPushButton::clicked, this, &TLablRept1::HelpBtnClick);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addLayout(form);
    layout->addLayout(dialogButtonRow({ok, cancel, help}));
}

QString TLablRept1::layoutFile() const
{
    return globals().ProgramFolder + u'/' + kLabelLayoutFile;
}

QStringList TLablRept1::fieldTexts() const
{
    QStringList texts;
    // The texts go in field order, the order that checkLabelFields and writeLabelFields expect.
    for (const QLineEdit* field : m_fields) {
        texts << field->text();
    }
    return texts;
}

// FormShow: the fields show the file's lines as they stand; without a readable file they keep their texts.
void TLablRept1::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
        // If the file cannot be read, the fields keep whatever text they last had, the initial
        // text or what was typed before.
        if (const std::optional<QStringList> lines = readLabelFields(layoutFile())) {
            for (size_t index = 0; index < m_fields.size(); ++index) {
                // A hand-edited line longer than its field shows whole, for OK to refuse, rather than cut to
                // another number that OK would save.
                const QString line = lines->value(int(index));
                // Missing lines come back empty from value(). For example, with a three-line file
                // Edit4 shows an empty text, and its length limit goes back to 2.
                m_fields[index]->setMaxLength(std::max(kFields[index].maxLength, int(line.size())));
                m_fields[index]->setText(line);
            }
        }
        // The first field gets focus at each showing.
        m_fields[0]->setFocus();
    }
    QDialog::showEvent(event);
}

// The four fields are checked in order; a layout that does not fit the page is saved only when the user says
// so, and a file that cannot be written keeps the dialog open with the reason.
void TLablRept1::OKBtnClick()
{
    const QStringList texts = fieldTexts();
    // check.field is the index of the first field refused, and -1 when all four pass.
    if (const LabelFieldCheck check = checkLabelFields(texts); check.field >= 0) {
        refuse(check.field, check.message);
        return;
    }
    // The check here is against the page alone, the same list the report dialog compares a chosen
    // paper with.
    if (const QStringList overflows = labelOverflow(layoutOf(texts)); !overflows.isEmpty()) {
        const QString warning = QStringLiteral("This label layout does not fit the page: %1. Save it all the same? ")
                                    .arg(overflows.join(QStringLiteral("; ")));
        if (!Prompts::confirm(this, warning)) {
            m_fields[0]->setFocus();
            return;
        }
    }
    if (const QString error = writeLabelFields(layoutFile(), texts); !error.isEmpty()) {
        Prompts::error(this, error);
        return;
    }
    // The dialog is hidden only after a good write. Every refusal above leaves it open.
    hide();
}

void TLablRept1::refuse(int field, const QString& message)
{
    Prompts::error(this, message);
    // Selecting the whole text lets the user type over the refused value.
    m_fields[size_t(field)]->setFocus();
    m_fields[size_t(field)]->selectAll();
}

void TLablRept1::CancelBtnClick()
{
    // Cancel hides the dialog without writing the file.
    hide();
}

void TLablRept1::HelpBtnClick()
{
    m_frame.ShowHelp(QStringLiteral("printing_name_and_address_labels.htm"));
}
