/*
 * Builds the e-mail window and handles its own controls; the mail session's jobs are started and
 * shown elsewhere. The constructor builds the tree, the toolbar and the form, then routes each
 * session signal to a handler of the window. Each new (not spontaneous) showing reapplies the
 * saved send or receive mode, fills the From and To boxes from the globals, reads the e-mail log,
 * and then lists the folders. The To box adds typed addresses to its own list and feeds them back
 * to its completer.
 */
#include "ui/mail/EMail.h"

#include "core/mail/MailSession.h"
#include "core/mail/QuickAddresses.h"
#include "core/mail/Recipients.h"
#include "core/state/Cp1252.h"
#include "core/state/Globals.h"
#include "core/storage/ProgramTables.h"
#include "ui/common/ChildWindow.h"
#include "ui/common/Choosers.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/Frame.h"
#include "ui/common/NamedControl.h"
#include "ui/common/Prompts.h"
#include "ui/mail/AddressCompleter.h"
#include "ui/mail/MailAddr.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// One hint is shared by the attachment list and the log, which take the same place and are swapped
// by the Log button.
const QString kFileHint = QStringLiteral("Send and Reveive these Files");
}

TEMail1::TEMail1(Frame& frame, QWidget* parent)
    : QWidget(parent, kChildWindowFlags)
    , m_frame(frame)
    , m_session(new MailSession(this))
    , m_tree(new QTreeWidget)
    , m_to(new QComboBox)
    , m_from(new QLineEdit)
    , m_subject(new QLineEdit)
    , m_message(new QPlainTextEdit)
    , m_attachments(new QListWidget)
    , m_log(new QListWidget)
    , m_zipFile(new QLineEdit)
    , m_omitZip(new QCheckBox(QStringLiteral("Omit Zip File")))
    , m_dateLine(new QLabel)
    , m_progress(new QProgressBar)
{
    setObjectName(QStringLiteral("TEMail1"));
    setWindowTitle(QStringLiteral("Send and Receive EMail with Pictures"));
    m_tree->setObjectName(QStringLiteral("TreeView1"));
    m_tree->setHeaderHidden(true);
    // Delete on the tree reaches TreeView1KeyDown through this window's eventFilter.
    m_tree->installEventFilter(this);
    connect(m_tree, &QTreeWidget::itemClicked, this, &TEMail1::TreeView1Click);
    // Arrow keys change the current item without a click, so the click handler runs for them too,
    // except while m_loading is set.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_loading) {
            TreeView1Click();
        }
    });
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();

    auto* splitter = new QSplitter;
    splitter->addWidget(m_tree);
    splitter->addWidget(buildFields());
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    // buildToolbar creates m_cancel, m_mode and the job buttons, so it must run before m_cancel
    // goes into the status row below.
    layout->addWidget(buildToolbar());
    layout->addWidget(splitter, 1);
    auto* status = new QHBoxLayout;
    status->addWidget(m_progress, 1);
    status->addWidget(m_cancel);
    layout->addLayout(status);
    // The date line stays hidden until something shows it; PreparetoSend hides it again for each
    // new message.
    m_dateLine->hide(); // FormCreate
    connectSession();
    // The address book gets the To box itself, so it can fill the box's list.
    m_addressBook = new TMailAddr1(m_frame, m_to, this);
    resize(900, 600);
}

TEMail1::~TEMail1() = default;

void TEMail1::connectSession()
{
    connect(m_session, &MailSession::busyChanged, this, &TEMail1::setBusy);
    connect(m_session, &MailSession::progress, this, &TEMail1::showProgress);
    connect(m_session, &MailSession::listed, this, &TEMail1::listEnvelopes);
    // The lambdas drop the signals' first argument, which showMessage and messageRemoved do not
    // take.
    connect(m_session, &MailSession::messageRead, this,
            [this](const QString&, const MessageBody& body, const QString& error) { showMessage(body, error); });
    connect(m_session, &MailSession::sent, this, &TEMail1::sendFinished);
    connect(m_session, &MailSession::removed, this,
            [this](const QString&, const QString& error) { messageRemoved(error); });
    connect(m_session, &MailSession::unpacked, this, &TEMail1::showUnpacked);
}

QToolButton* TEMail1::toolButton(const char* name, const QString& caption, const QString& hint)
{
    auto* button = namedControl<QToolButton>(name, hint);
    button->setText(caption);
    button->setAutoRaise(true);
    return button;
}

QWidget* TEMail1::buildToolbar()
{
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    // ROW is captured by reference, so this helper works only while buildToolbar runs. HANDLER may
    // be a member function or a lambda, since connect takes either. The button is returned so the
    // first four can be kept as m_jobButtons.
    const auto add = [&](const char* name, const QString& caption, const QString& hint, auto handler) {
        QToolButton* button = toolButton(name, caption, hint);
        connect(button, &QToolButton::clicked, this, handler);
        row->addWidget(button);
        return button;
    };
    m_jobButtons = {
        add("RecvBtn", QStringLiteral("Receive"), QStringLiteral("Receive EMail"), &TEMail1::RecvBtnClick),
        add("SendBtn", QStringLiteral("Send"), QStringLiteral("Send EMail"), &TEMail1::SendBtnClick),
        add("ForwardBtn", QStringLiteral("Forward"), QStringLiteral("Forward EMail"), &TEMail1::ForwardBtnClick),
        add("ReplyBtn", QStringLiteral("Reply"), QStringLiteral("Reply to EMail"), &TEMail1::ReplyBtnClick)};
    add("AddrBtn", QStringLiteral("Contacts"), QStringLiteral("EMail Address Book"), [this] {
        m_addressBook->show();
        m_addressBook->raise();
    });
    add("AddrAddBtn", QStringLiteral("Add"), QStringLiteral("Add this Address to EMail Address Book"),
        &TEMail1::AddrAddBtnClick);
    add("GoBtn", QStringLiteral("Go"), QStringLiteral("Go To Selected URL"), &TEMail1::GoBtnClick);
    add("AllToBtn", QStringLiteral("Add All"), QStringLiteral("Select All EMail Addresses on the To EMail List"),
        &TEMail1::AllToBtnClick);
    // Checked means Send Mode; the caption names the mode now in force, as SRModeBtnClick sets it.
    m_mode = add("SRModeBtn", QStringLiteral("Receive Mode"), QStringLiteral("Send or Receive EMail"),
                 &TEMail1::SRModeBtnClick);
    m_mode->setCheckable(true);
    add("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with EMail Window"),
        [this] { m_frame.ShowHelp(QStringLiteral("sending_and_receiving_email.htm")); });
    row->addStretch();
    // Cancel is kept out of this row; the constructor puts it beside the progress bar.
    m_cancel = toolButton("CancelBtn", QStringLiteral("Cancel"), QStringLiteral("Stop Receiving EMail"));
    connect(m_cancel, &QToolButton::clicked, this, &TEMail1::CancelBtnClick);
    m_cancel->hide();
    return bar;
}

QWidget* TEMail1::buildFields()
{
    auto* fields = new QWidget;
    auto* form = new QFormLayout(fields);
    m_to->setObjectName(QStringLiteral("CMBTOADR"));
    m_to->setEditable(true);
    // The combo box never inserts on Enter itself; CMBTOADRKeyPress adds the text, skipping it
    // when it matches an entry without regard to case.
    m_to->setInsertPolicy(QComboBox::NoInsert);
    // The completer passes on an Enter made with no suggestion chosen, so that Enter also ends up
    // here.
    connect(m_to->lineEdit(), &QLineEdit::returnPressed, this, &TEMail1::CMBTOADRKeyPress);
    completeAddresses();
    m_from->setObjectName(QStringLiteral("Text2"));
    m_subject->setObjectName(QStringLiteral("Text3"));
    m_message->setObjectName(QStringLiteral("Text4"));
    m_message->setLineWrapMode(QPlainTextEdit::NoWrap); // both scroll bars
    m_dateLine->setObjectName(QStringLiteral("Label7"));
    form->addRow(QStringLiteral("To Address:"), m_to);
    form->addRow(QStringLiteral("From Address:"), m_from);
    form->addRow(QStringLiteral("Subject:"), m_subject);
    form->addRow(m_dateLine);
    auto* opener = toolButton("OpnMsgBtn", QStringLiteral("..."), QStringLiteral("Find Text File to Send as Message"));
    connect(opener, &QToolButton::clicked, this, &TEMail1::OpnMsgBtnClick);
    auto* messageRow = new QHBoxLayout;
    messageRow->addWidget(m_message, 1);
    messageRow->addWidget(opener, 0, Qt::AlignTop);
    form->addRow(QStringLiteral("Message:"), messageRow);

    m_attachments->setObjectName(QStringLiteral("ListBox1"));
    m_attachments->setToolTip(kFileHint);
    // Delete on the attachment list, the log and a double click in the Zip File box all go through
    // eventFilter.
    m_attachments->installEventFilter(this);
    connect(m_attachments, &QListWidget::itemDoubleClicked, this, &TEMail1::ListBox1DblClick);
    m_log->setObjectName(QStringLiteral("ListBox2"));
    m_log->setToolTip(kFileHint);
    m_log->installEventFilter(this);
    m_log->hide();
    m_zipFile->setObjectName(QStringLiteral("Text5"));
    m_zipFile->setMaxLength(255);
    m_zipFile->setReadOnly(true); // set by the chooser a double click opens, or by a received message
    m_zipFile->setToolTip(QStringLiteral("Attachment Path - Double Click to Locate Files"));
    m_zipFile->installEventFilter(this);
    m_omitZip->setObjectName(QStringLiteral("CHKOMITZIP"));
    m_omitZip->setToolTip(QStringLiteral("Omit Zip File and send Files Individually"));
    m_openAttachment =
        toolButton("OpenAttBtn", QStringLiteral("+"), QStringLiteral("Find Files and Add to Attachment List"));
    connect(m_openAttachment, &QToolButton::clicked, this, &TEMail1::OpenAttBtnClick);
    auto* logButton =
        toolButton("EMLogBtn", QStringLiteral("Log"), QStringLiteral("Toggle between EMail Log and Message"));
    connect(logButton, &QToolButton::clicked, this, &TEMail1::EMLogBtnClick);
    auto* files = new QHBoxLayout;
    files->addWidget(m_attachments, 1);
    files->addWidget(m_log, 1);
    auto* fileButtons = new QVBoxLayout;
    fileButtons->addWidget(m_openAttachment);
    fileButtons->addWidget(logButton);
    fileButtons->addStretch();
    files->addLayout(fileButtons);
    form->addRow(QStringLiteral("Attachments"), files);
    form->addRow(QStringLiteral("Zip File:"), m_zipFile);
    form->addRow(m_omitZip);
    return fields;
}

// The To box completes from the address books, the quick list and its own drop-down list, which it also
// completed from before.
void TEMail1::completeAddresses()
{
    // The completer's parent is the line edit, so it lives as long as the To box. Both lambdas are
    // called at each keystroke, so the quick-address file is read again each time. A file that
    // cannot be loaded gives no entries rather than an error.
    auto* completer = new AddressCompleter(
        m_to->lineEdit(), {[this] { return m_frame.tables().connectionText(); },
                           [this] {
                               QStringList entries =
                                   QuickAddresses::load(globals().ProgramFolder + u'/' + QuickAddresses::kFileName)
                                       .value_or(QStringList());
                               for (int index = 0; index < m_to->count(); ++index) {
                                   // Each To-list item becomes an entry with an empty name.
                                   entries << QuickAddresses::entry({}, m_to->itemText(index));
                               }
                               return entries;
                           }});
    // The completer emits failed only when the error changes, so this prompt does not repeat for
    // each keystroke.
    connect(completer, &AddressCompleter::failed, this, [this](const QString& error) { Prompts::inform(this, error); });
}

void TEMail1::showEvent(QShowEvent* event)
{
    // The window system's show, as the window comes back from the task bar, is no new showing: what was
    // typed, the attachments and the log lines not yet written stay as they are.
    if (event->spontaneous()) {
        QWidget::showEvent(event);
        return;
    }
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    const TGlobals& g = globals();
    // setChecked does not emit clicked, so the mode handler is called directly to set the caption
    // and the "+" button. In send mode, that handler also clears the fields through PreparetoSend.
    m_mode->setChecked(g.EMailMode == kMailSend);
    SRModeBtnClick();
    m_loading = false;
    // A blank saved address leaves the From box as it is.
    if (!g.FromEMailAddress.trimmed().isEmpty()) {
        m_from->setText(g.FromEMailAddress.trimmed());
    }
    for (const QString& address : g.ToEMailAddresses) {
        // This match is exact and case-sensitive, unlike the one on Enter. With "Ann@x" listed, a
        // saved "ann@x" is still added here.
        if (!address.trimmed().isEmpty() &&
            m_to->findText(address, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
            m_to->addItem(address);
        }
    }
    // The next press of Log shows the log: EMLogBtnClick hides the attachments and shows the log
    // while this is true.
    m_showLogNext = true;
    // The window is shown before the log is read, so an error about the log appears over it.
    QWidget::showEvent(event);
    if (!GetEMailLog()) {
        // With an unreadable log, the folder tree is left as it is.
        return;
    }
    // With no store address there is nothing to fetch, so the tree is built from an empty list.
    if (loadMailSettings(g.ProgramFolder).storeUrl.trimmed().isEmpty()) {
        m_envelopes.clear();
        buildTree(true, 0); // a user who only sends still sees the folders
    } else {
        RefreshFolders();
    }
}

// The Delete key on the tree and the two lists, and a double click in the Zip File box.
bool TEMail1::eventFilter(QObject* watched, QEvent* event)
{
    // The double click is checked before the key test, which would otherwise pass it to the base
    // class.
    if (watched == m_zipFile && event->type() == QEvent::MouseButtonDblClick) {
        Text5DblClick();
        return true;
    }
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Delete) {
        return QWidget::eventFilter(watched, event);
    }
    if (watched == m_tree) {
        TreeView1KeyDown();
    } else if (watched == m_attachments) {
        ListBox1KeyDown();
    } else if (watched == m_log) {
        ListBox2KeyDown();
    } else {
        // A Delete press on any other watched object is left to the base class.
        return QWidget::eventFilter(watched, event);
    }
    return true;
}

void TEMail1::SRModeBtnClick()
{
    if (m_mode->isChecked()) {
        m_mode->setText(QStringLiteral("Send Mode"));
        m_openAttachment->setEnabled(true);
        PreparetoSend();
    } else {
        // Receive mode drops every listed attachment, both files chosen to send and received ones.
        m_attachments->clear();
        m_listsReceived = false;
        m_mode->setText(QStringLiteral("Receive Mode"));
        m_openAttachment->setEnabled(false);
    }
}

// A message starts from the user's own address and without the shown message's date line and received files,
// which would otherwise go out as if they were the user's.
void TEMail1::PreparetoSend()
{
    m_from->setText(globals().FromEMailAddress.trimmed());
    m_shown = {};
    m_dateLine->hide();
    // Files the user chose to send are kept; only a received message's files are cleared.
    if (m_listsReceived) {
        m_attachments->clear();
        m_listsReceived = false;
    }
    m_subject->clear();
    m_message->clear();
    m_zipFile->clear();
    // This clears the typed text but keeps the To list's items.
    m_to->setEditText({});
    m_to->setFocus();
}

void TEMail1::CMBTOADRKeyPress()
{
    const QString text = m_to->currentText();
    // With "bob@x" listed, pressing Enter on "BOB@x" adds nothing.
    if (!text.isEmpty() && m_to->findText(text, Qt::MatchFixedString) < 0) { // MatchFixedString ignores case
        m_to->addItem(text);
    }
    // Whatever adding the item did to the box, the line shows the text as typed.
    m_to->setEditText(text);
}

void TEMail1::AllToBtnClick()
{
    for (int index = 0; index < m_to->count(); ++index) {
        const QString entry = m_to->itemText(index);
        // The To text is read again on each pass, so an entry appended earlier is seen as listed.
        // For example, To "a@x" with items a@x and b@y ends as "a@x;b@y".
        QString toText = m_to->currentText();
        if (!Recipients::isListed(toText, entry)) {
            // A blank To box takes the first entry alone, with no leading ";".
            m_to->setEditText(toText.trimmed().isEmpty() ? entry : toText + u';' + entry);
        }
    }
}

void TEMail1::GoBtnClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QDesktopServices::openUrl(QUrl::fromUserInput(m_message->textCursor().selectedText().trimmed()));
    QApplication::restoreOverrideCursor();
}

void TEMail1::OpnMsgBtnClick()
{
    const QString path = Choosers::openFile(this, QStringLiteral("Find Text File to Send as Message"),
                                            QStringLiteral("Text Files|*.txt|All Files|*"));
    // An empty path means the chooser was cancelled.
    if (path.isEmpty()) {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompts::inform(this, QStringLiteral("The file %1 cannot be read: %2").arg(path, file.errorString()));
        return;
    }
    // The bytes are turned into text by cp1252::decodeTextFile, and the text replaces the whole
    // message.
    m_message->setPlainText(cp1252::decodeTextFile(file.readAll()));
}

QStringList TEMail1::messageLines() const
{
    // An empty message gives one empty line, not an empty list.
    return m_message->toPlainText().split(u'\n');
}
