// The e-mail window's exchanges with the mail service: each call is posted to the mail thread and its
// outcome handed back to the window, which stays responsive meanwhile.
#include "ui/mail/EMail.h"

#include "core/mail/MailWorker.h"
#include "core/mail/ReceivedAttachments.h"
#include "core/mail/Recipients.h"
#include "core/mail/ZipPacker.h"
#include "core/state/Globals.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int kEnvelopeRole = Qt::UserRole; // the index of an InBox node's envelope

QTreeWidgetItem* messageNode(QTreeWidgetItem* parent, const Envelope& envelope, const QIcon& icon)
{
    auto* node = new QTreeWidgetItem(parent, {envelope.senderName + QStringLiteral(" | ") + envelope.subject});
    node->setIcon(0, icon);
    return node;
}

QTreeWidgetItem* topNode(QTreeWidget* tree, const QString& text, QStyle::StandardPixmap icon)
{
    auto* node = new QTreeWidgetItem(tree, {text});
    node->setIcon(0, tree->style()->standardIcon(icon));
    return node;
}

} // namespace

void TEMail1::trustCertificateAuthorities(const QStringList& pemFiles)
{
    m_worker->post([pemFiles](MailService& service) { service.setExtraCertificateAuthorities(pemFiles); });
}

void TEMail1::report(const QString& what, const QString& error)
{
    if (!error.isEmpty() && error != MailService::kCancelled) {
        Prompts::inform(this, what + error);
    }
    if (error == MailService::kRefused) {
        m_password.clear(); // ask again next time
    }
}

void TEMail1::setBusy(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
    m_progress->setVisible(busy);
    m_cancel->setVisible(busy);
    m_progress->setRange(0, 0);
}

void TEMail1::CancelBtnClick()
{
    m_zipCancelled = true;
    m_worker->cancel();
}

// The settings of the options dialog, and the password the URLs leave out; false when the user must
// first set them or gave up.
bool TEMail1::readySettings(bool transport)
{
    m_settings = loadMailSettings(globals().ProgramFolder);
    const QString url = transport ? m_settings.transportUrl : m_settings.storeUrl;
    const QString problem = checkMailUrl(url, transport);
    if (!problem.isEmpty()) {
        Prompts::inform(this, problem + QStringLiteral("Set it on the Email Settings page of the Options. "));
        return false;
    }
    if (needsPassword(url) && m_password.isEmpty() && !askPassword()) {
        return false;
    }
    const MailSettings settings = m_settings;
    const QString password = m_password;
    m_worker->post([settings, password](MailService& service) {
        service.setSettings(settings);
        service.setPassword(password);
    });
    return true;
}

// The small sign-on dialog; the password is kept for the session only.
bool TEMail1::askPassword()
{
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("MailPassword"));
    dialog.setWindowTitle(QStringLiteral("EMail Sign On"));
    auto* password = new QLineEdit;
    password->setObjectName(QStringLiteral("PasswordEdit"));
    password->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Password for %1:").arg(withoutPassword(m_settings.storeUrl))));
    layout->addWidget(password);
    layout->addWidget(buttons);
    if (ModalDialog::run(dialog) != QDialog::Accepted || password->text().isEmpty()) {
        return false;
    }
    m_password = password->text();
    return true;
}

void TEMail1::RecvBtnClick()
{
    m_mode->setChecked(false);
    m_mode->setText(QStringLiteral("Receive Mode"));
    m_openAttachment->setEnabled(false);
    RefreshFolders();
}

void TEMail1::RefreshFolders()
{
    if (!readySettings(false)) {
        return;
    }
    m_loading = true;
    setBusy(true);
    auto result = std::make_shared<std::vector<Envelope>>();
    m_worker->post([this, result](MailService& service) {
        const QString error = service.fetchEnvelopes(*result, [this](int done, int total) {
            QMetaObject::invokeMethod(
                this,
                [this, done, total] {
                    m_progress->setRange(0, total);
                    m_progress->setValue(done);
                },
                Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this,
            [this, result, error] {
                m_envelopes = std::move(*result);
                listEnvelopes(error);
            },
            Qt::QueuedConnection);
    });
}

void TEMail1::listEnvelopes(const QString& error)
{
    m_attachments->clear();
    m_tree->clear();
    auto* inbox = topNode(m_tree, QStringLiteral("InBox"), QStyle::SP_DirHomeIcon);
    auto* unread = topNode(m_tree, QStringLiteral("UnRead"), QStyle::SP_DirClosedIcon);
    auto* sent = topNode(m_tree, QStringLiteral("Sent Messages"), QStyle::SP_DirIcon);
    const QIcon unreadIcon = style()->standardIcon(QStyle::SP_FileDialogNewFolder);
    const QIcon messageIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const Envelope& envelope : m_envelopes) {
        if (envelope.unread) {
            messageNode(unread, envelope, unreadIcon);
        }
    }
    for (int index = 0; index < static_cast<int>(m_envelopes.size()); ++index) {
        messageNode(inbox, m_envelopes[static_cast<size_t>(index)], messageIcon)->setData(0, kEnvelopeRole, index);
    }
    inbox->setExpanded(true);
    m_tree->setCurrentItem(sent);
    m_loading = false;
    setBusy(false);
    report(QStringLiteral("EMail could not be received. "), error);
    emit mailDone();
}

QTreeWidgetItem* TEMail1::inboxNode() const
{
    return m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
}

// A node under "UnRead" shows the message already shown.
void TEMail1::TreeView1Click()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node || node->parent() != inboxNode()) {
        return;
    }
    GetMessage(node->data(0, kEnvelopeRole).toInt());
}

void TEMail1::GetMessage(int envelope)
{
    const Envelope& shown = m_envelopes[static_cast<size_t>(envelope)];
    m_shownSenderName = shown.senderName;
    const int number = shown.number;
    const QString folder = ReceivedAttachments::folderIn(globals().ProgramFolder);
    m_worker->post([this, number, folder](MailService& service) {
        MessageBody body;
        const QString error = service.readMessage(number, body, folder);
        QMetaObject::invokeMethod(
            this,
            [this, body, error] {
                const bool listed = error.isEmpty() ? showMessage(body) : true;
                report(QStringLiteral("The message could not be read. "), error);
                if (listed) {
                    emit mailDone();
                }
            },
            Qt::QueuedConnection);
    });
}

bool TEMail1::showMessage(const MessageBody& body)
{
    ++m_shownMessages;
    m_dateLine->show();
    m_to->setEditText(body.recipient);
    m_from->setText(body.senderAddress);
    m_subject->setText(body.subject);
    m_message->clear();
    m_message->setPlainText(body.text);
    m_dateLine->setText(receivedDateText(body.date));
    m_zipFile->clear();
    m_attachments->clear();
    if (!body.attachmentError.isEmpty()) {
        Prompts::inform(this, body.attachmentError);
    }
    return body.attachments.isEmpty() || listReceived(body);
}

void TEMail1::SendBtnClick()
{
    m_openAttachment->setEnabled(true);
    QString text;
    for (const QString& line : messageLines()) {
        text += line + QStringLiteral("\r\n");
    }
    const QStringList files = attachmentEntries();
    const bool eachFile = m_omitZip->isChecked();
    std::vector<OutgoingMessage> messages;
    for (const QString& recipient : Recipients::forSending(m_to->currentText())) {
        messages.push_back(
            {m_from->text(), recipient, recipient, m_subject->text(), text, eachFile ? files : QStringList()});
    }
    sendMessages(messages, QStringLiteral("EMail could not be sent. "), {files, !eachFile});
}

// A reply or a forward goes out from the user's own address, which the From box shows only when composing.
QString TEMail1::ownAddress() const
{
    const QString own = globals().FromEMailAddress.trimmed();
    return own.isEmpty() ? m_from->text() : own;
}

void TEMail1::ReplyBtnClick()
{
    if (!m_envelopes.empty()) {
        sendMessages({{ownAddress(), m_from->text(), m_from->text(), m_subject->text(), messageLines().first(), {}}},
                     QStringLiteral("The reply could not be sent. "));
    }
}

void TEMail1::ForwardBtnClick()
{
    if (!m_envelopes.empty()) {
        const QString to = m_to->currentText();
        sendMessages({{ownAddress(), to, to, m_subject->text(), messageLines().first(), {}}},
                     QStringLiteral("The message could not be forwarded. "));
    }
}

// Sends MESSAGES, each with the zip of FILES when they are zipped, and logs the files of a send that reached
// every recipient.
void TEMail1::sendMessages(const std::vector<OutgoingMessage>& messages, const QString& what, const SentFiles& files)
{
    if (messages.empty()) {
        Prompts::inform(this, what + QStringLiteral("The To Address is blank. "));
        return;
    }
    for (const OutgoingMessage& message : messages) {
        const QString problem = checkOutgoing(message);
        if (!problem.isEmpty()) {
            Prompts::inform(this, what + problem);
            return;
        }
    }
    const QStringList zipFiles = files.zipped ? files.entries : QStringList();
    if (!attachmentsReadable(what, zipFiles) || !readySettings(true)) {
        return;
    }
    setBusy(true);
    m_zipCancelled = false;
    const QStringList logged = files.entries;
    const QString toText = m_to->currentText();
    const QString zipPath = m_zipPath;
    m_worker->post([this, messages, what, zipFiles, zipPath, logged, toText](MailService& service) {
        std::vector<OutgoingMessage> outgoing = messages;
        const ZipPacker::PackResult packed = packFor(outgoing, zipFiles, zipPath);
        int sent = 0;
        const QString error = packed.error.isEmpty() ? service.send(outgoing, sent) : packed.error;
        QMetaObject::invokeMethod(
            this,
            [this, error, what, sent, total = outgoing.size(), packed, logged, toText] {
                setBusy(false);
                if (packed.error.isEmpty() && !packed.zipPath.isEmpty()) {
                    m_zipPath = packed.zipPath;
                    m_zipFile->setText(packed.zipPath);
                }
                if (error.isEmpty()) {
                    logSend(logged, toText);
                }
                report(what + QStringLiteral("%1 of %2 sent. ").arg(sent).arg(total), error);
                emit mailDone();
            },
            Qt::QueuedConnection);
    });
}

void TEMail1::TreeView1KeyDown()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node || node->parent() != inboxNode()) {
        return;
    }
    const Envelope& envelope = m_envelopes[static_cast<size_t>(node->data(0, kEnvelopeRole).toInt())];
    if (!Prompts::confirm(this, QStringLiteral("Do You want to Delete the Message - ") + envelope.senderAddress +
                                    envelope.subject + u'?')) {
        return;
    }
    const int number = envelope.number;
    m_worker->post([this, number](MailService& service) {
        const QString error = service.deleteMessage(number);
        QMetaObject::invokeMethod(
            this,
            [this, error] {
                report(QStringLiteral("The message could not be deleted. "), error);
                if (error.isEmpty()) {
                    RefreshFolders(); // the messages after the deleted one have moved up
                } else {
                    emit mailDone();
                }
            },
            Qt::QueuedConnection);
    });
}

// A log that cannot be written keeps the window open, and its session with it.
void TEMail1::closeEvent(QCloseEvent* event)
{
    if (!BuildEMailLog()) {
        event->ignore();
        return;
    }
    m_worker->cancel();
    m_worker->post([](MailService& service) { service.signOff(); });
    event->accept();
}
