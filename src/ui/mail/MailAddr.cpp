/*
 * Keeps a list of named e-mail addresses in a file in the program folder and passes addresses from
 * it to the e-mail window's To box. Each non-spontaneous show reloads the list from the file. OK
 * adds the entry from the two boxes and then writes the whole list back. A delete only takes an
 * entry off the screen list until the next save. Moving to an entry by click or by key fills the
 * two boxes from it. A double click or Enter appends its address to the To box. Select appends the
 * address box's text and also adds it to the To box's drop-down list.
 */
#include "ui/mail/MailAddr.h"

#include "core/mail/QuickAddresses.h"
#include "core/mail/Recipients.h"
#include "core/state/Globals.h"
#include "ui/common/ChildWindow.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DialogButtons.h"
#include "ui/common/Frame.h"
#include "ui/common/ListTexts.h"
#include "ui/common/NamedControl.h"
#include "ui/common/Prompts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

// The most characters either box takes.
constexpr int kBoxLength = 250;

// The list of entries. Delete asks to delete the current entry, Enter chooses it as a double click does,
// and every other key that moves to another entry counts as a click on it.
class EntryList : public QListWidget
{
public:
    // Set by the constructor before any key can arrive; calling one left empty would throw
    // std::bad_function_call.
    std::function<void()> moved;
    std::function<void()> deleting;
    std::function<void()> chosen;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Delete and Enter are handled here and never reach the base class, so they don't move the
        // current row.
        switch (event->key()) {
        case Qt::Key_Delete:
            deleting();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            chosen();
            return;
        default:
            break;
        }
        // The row is compared before and after, so a key that leaves the row where it was (Up on
        // the first entry, say) doesn't fill the boxes again.
        const int before = currentRow();
        QListWidget::keyPressEvent(event);
        // On an empty list the row can change while there is no current item, and then there is
        // nothing to fill the boxes from.
        if (currentRow() != before && currentItem() != nullptr) {
            moved();
        }
    }
};

// A named edit box with hint text, limited to kBoxLength characters.
QLineEdit* addressBox(const char* name, const QString& hint)
{
    auto* box = namedControl<QLineEdit>(name, hint);
    box->setMaxLength(kBoxLength);
    return box;
}

} // namespace

TMailAddr1::TMailAddr1(Frame& frame, QComboBox* toBox, QWidget* parent)
    // A window of the e-mail window's: the window manager keeps it above that window, never behind it.
    : QWidget(parent, kChildWindowFlags)
    , m_frame(frame)
    , m_toBox(toBox)
    , m_name(addressBox("Text1", QStringLiteral("Enter EMail Address Name")))
    , m_address(addressBox("Text2", QStringLiteral("Enter EMail Address")))
{
    setObjectName(QStringLiteral("TMailAddr1"));
    setWindowTitle(QStringLiteral("EMail Address Book"));

    // The list's key callbacks call the same slots as the mouse signals below, so a key and a
    // click take the same path.
    auto* list = new EntryList;
    list->moved = [this] { ListBox1Click(); };
    list->deleting = [this] { ListBox1KeyDown(); };
    list->chosen = [this] { ListBox1DblClick(); };
    m_list = list;
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setToolTip(QStringLiteral("EMail Addresses - Double Click to Select"));
    // itemClicked also fires on a click on the entry already current, which keyPressEvent would
    // not report as a move.
    connect(m_list, &QListWidget::itemClicked, this, &TMailAddr1::ListBox1Click);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TMailAddr1::ListBox1DblClick);

    QPushButton* ok = dialogButton("OKBtn1", QStringLiteral("&OK"), QStringLiteral("Add ro EMail Address Book"));
    QPushButton* select =
        dialogButton("SelectBtn", QStringLiteral("&Select"), QStringLiteral("Select this EMail Address"));
    QPushButton* cancel =
        dialogButton("CancelBtn", QStringLiteral("&Cancel"), QStringLiteral("Close EMail Address Book"));
    QPushButton* help =
        dialogButton("HelpBtn", QStringLiteral("&Help"), QStringLiteral("Help with EMail Address Book"));
    connect(ok, &QPushButton::clicked, this, &TMailAddr1::OKBtn1Click);
    connect(select, &QPushButton::clicked, this, &TMailAddr1::SelectBtnClick);
    connect(cancel, &QPushButton::clicked, this, &TMailAddr1::CancelBtnClick);
    connect(help, &QPushButton::clicked, this, &TMailAddr1::HelpBtnClick);

    // Added in the order Tab walks: the two boxes, the list, the buttons.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("EMail Address Name")));
    layout->addWidget(m_name);
    layout->addWidget(new QLabel(QStringLiteral("EMail Address")));
    layout->addWidget(m_address);
    layout->addWidget(m_list, 1);
    layout->addLayout(dialogButtonRow({ok, select, cancel, help}));
    resize(420, 360);
}

// On a window that is already visible, show() sends no show event, so the list is not reloaded and
// unsaved deletions stay. raise and activateWindow then bring it to the front.
void TMailAddr1::showWith(const QString& name, const QString& address)
{
    show();
    m_name->setText(name);
    m_address->setText(address);
    raise();
    activateWindow();
}

void TMailAddr1::showEvent(QShowEvent* event)
{
    // Coming back from a minimised state is no new showing: it keeps deletions not yet saved.
    if (!event->spontaneous()) {
        ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
        LoadEMailList();
    }
    QWidget::showEvent(event);
}

QString TMailAddr1::listFilePath() const
{
    return globals().ProgramFolder + u'/' + QuickAddresses::kFileName;
}

QStringList TMailAddr1::listedEntries() const
{
    return listTexts(*m_list);
}

void TMailAddr1::LoadEMailList()
{
    // A failed load leaves the list as it was; a successful one replaces every entry.
    if (std::optional<QStringList> loaded = QuickAddresses::load(listFilePath())) {
        m_list->clear();
        m_list->addItems(*loaded);
    }
}

void TMailAddr1::SaveEMailList()
{
    // An empty error text means the file was written.
    const QString error = QuickAddresses::save(listFilePath(), listedEntries());
    if (!error.isEmpty()) {
        Prompts::inform(this, error);
    }
}

void TMailAddr1::OKBtn1Click()
{
    // The file is written even when the entry was a duplicate and nothing was added, so OK also
    // saves any deletions made since the last save.
    const QString entry = QuickAddresses::entry(m_name->text(), m_address->text());
    if (!QuickAddresses::isDuplicate(listedEntries(), entry)) {
        m_list->addItem(entry);
    }
    SaveEMailList();
}

void TMailAddr1::ListBox1Click()
{
    if (const QListWidgetItem* item = m_list->currentItem()) {
        m_name->setText(QuickAddresses::nameOf(item->text()));
        m_address->setText(QuickAddresses::addressOf(item->text()));
    }
}

void TMailAddr1::ListBox1DblClick()
{
    if (const QListWidgetItem* item = m_list->currentItem()) {
        // Unlike Select, a chosen entry's address is trimmed before it is appended.
        appendToAddress(QuickAddresses::addressOf(item->text()).trimmed());
    }
}

void TMailAddr1::SelectBtnClick()
{
    const QString address = m_address->text();
    // An address already in the To text changes neither the text nor the drop-down list.
    if (Recipients::isListed(m_toBox->currentText(), address)) {
        return;
    }
    appendToAddress(address);
    // The match is exact and case-sensitive, so "Ann@x" is added even when "ann@x" is listed.
    if (m_toBox->findText(address, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
        // Adding the first item to an empty drop-down list would put it in the edit text: keep the text.
        const QString text = m_toBox->currentText();
        m_toBox->addItem(address);
        m_toBox->setEditText(text);
    }
}

void TMailAddr1::appendToAddress(const QString& address)
{
    const QString text = m_toBox->currentText();
    // For example, To "bob@x" and ADDRESS "ann@y" give "bob@x;ann@y"; To text of spaces only is
    // replaced by "ann@y".
    m_toBox->setEditText(text.trimmed().isEmpty() ? address : text + u';' + address);
}

void TMailAddr1::ListBox1KeyDown()
{
    QListWidgetItem* item = m_list->currentItem();
    if (item != nullptr &&
        Prompts::confirm(this, QStringLiteral("Do You want to Delete the EMail Address - ") + item->text() + u'?')) {
        // Deleting the item takes it off the list; the file changes only at the next save.
        delete item;
    }
}

void TMailAddr1::CancelBtnClick()
{
    close();
}

void TMailAddr1::HelpBtnClick()
{
    m_frame.ShowHelp(QStringLiteral("E-Mail Address List.htm"));
}
