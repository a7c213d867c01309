// The e-mail window's jobs of receiving, reading and deleting: each is handed to the mail session, which runs it
// away from the window, and its outcome comes back as a signal the window shows. While a job runs, the buttons
// that would start another one are idle.
#include "ui/mail/EMail.h"

#include "core/mail/MailService.h"
#include "core/mail/MailSession.h"
#include "core/mail/ReceivedAttachments.h"
#include "core/state/Globals.h"
#include "ui/common/PasswordPrompt.h"
#include "ui/common/Prompts.h"
#include "ui/common/StandardIcons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>

namespace {

constexpr int kEnvelopeRole = Qt::UserRole; // the index of an InBox node's envelope

QTreeWidgetItem* messageNode(QTreeWidgetItem* parent, const QString& text, const QIcon& icon)
{
    auto* node = new QTreeWidgetItem(parent, {text});
    node->setIcon(0, icon);
    return node;
}

QString nodeText(const Envelope& envelope)
{
    return envelope.senderName + QStringLiteral(" | ") + envelope.subject;
}

QTreeWidgetItem* topNode(QTreeWidget* tree, const QString& text, QStyle::StandardPixmap icon)
{
    auto* node = new QTreeWidgetItem(tree, {text});
    node->setIcon(0, standardIcon(icon));
    return node;
}

} // namespace

void TEMail1::trustCertificateAuthorities(const QStringList& pemFiles)
{
    m_session->trustCertificateAuthorities(pemFiles);
}

void TEMail1::report(const QString& what, const QString& error)
{
    if (!error.isEmpty() && error != MailErrors::kCancelled) {
        Prompts::inform(this, what + error);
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
    for (QToolButton* button : m_jobButtons) {
        button->setEnabled(!busy);
    }
}

void TEMail1::showProgress(qint64 done, qint64 total)
{
    // The bar counts in ints; a large message's bytes are shown in thousandths.
    const bool large = total > std::numeric_limits<int>::max();
    m_progress->setRange(0, static_cast<int>(large ? 1000 : total));
    m_progress->setValue(static_cast<int>(large ? done * 1000 / total : done));
}

void TEMail1::CancelBtnClick()
{
    m_session->cancel();
}

void TEMail1::jobShown()
{
    emit mailDone();
    if (m_closeWhenIdle && !m_session->isBusy()) {
        close();
    }
}

bool TEMail1::refusedWhileBusy()
{
    if (m_session->isBusy()) {
        Prompts::inform(this, QStringLiteral("Wait until the mail server has answered, or press Cancel. "));
    }
    return m_session->isBusy();
}

// The settings of the options dialog, and the password the URLs leave out; false when the user must
// first set them or gave up.
bool TEMail1::readySettings(bool transport)
{
    const MailSettings settings = loadMailSettings(globals().ProgramFolder);
    const QString url = transport ? settings.transportUrl : settings.storeUrl;
    const QString problem = checkMailUrl(url, transport);
    if (!problem.isEmpty()) {
        Prompts::inform(this, problem + QStringLiteral("Set it on the Email Settings page of the Options. "));
        return false;
    }
    m_session->setSettings(settings);
    return !needsPassword(url) || m_session->hasPassword() || askPassword(url);
}

// The small sign-on dialog; the password is kept for the session only.
bool TEMail1::askPassword(const QString& url)
{
    const QString password = PasswordPrompt::ask(this, QStringLiteral("MailPassword"), QStringLiteral("EMail Sign On"),
                                                 QStringLiteral("Password for %1:").arg(withoutPassword(url)));
    if (password.isEmpty()) {
        return false;
    }
    m_session->setPassword(password);
    return true;
}

void TEMail1::RecvBtnClick()
{
    m_mode->setChecked(false);
    m_mode->setText(QStringLiteral("Receive Mode"));
    m_openAttachment->setEnabled(false);
    RefreshFolders();
}

// The tree's three nodes are there even when no listing can be made.
void TEMail1::RefreshFolders()
{
    if (m_session->isBusy() || m_closeWhenIdle) {
        return;
    }
    if (!readySettings(false)) {
        m_envelopes.clear();
        buildTree(true, 0);
        return;
    }
    m_loading = true;
    m_session->receive();
}

void TEMail1::listEnvelopes(const Listing& listing, const QString& error)
{
    m_envelopes = listing.envelopes;
    buildTree(listing.isComplete(), listing.total);
    clearShownMessage();
    if (!listing.isComplete() && error != MailErrors::kCancelled) {
        Prompts::inform(this, QStringLiteral("The InBox is listed incomplete: %1 of %2 messages were read. %3")
                                  .arg(listing.envelopes.size())
                                  .arg(listing.total)
                                  .arg(error));
    } else {
        report(QStringLiteral("EMail could not be received. "), error);
    }
    jobShown();
}

// An incomplete listing is marked on its InBox node, in italics with a hint saying how much of it was read.
void TEMail1::buildTree(bool complete, int total)
{
    m_loading = true;
    m_attachments->clear();
    m_listsReceived = false;
    m_tree->clear();
    auto* inbox = topNode(m_tree, QStringLiteral("InBox"), QStyle::SP_DirHomeIcon);
    auto* unread = topNode(m_tree, QStringLiteral("UnRead"), QStyle::SP_DirClosedIcon);
    auto* sent = topNode(m_tree, QStringLiteral("Sent Messages"), QStyle::SP_DirIcon);
    if (!complete) {
        QFont italic = inbox->font(0);
        italic.setItalic(true);
        inbox->setFont(0, italic);
        inbox->setToolTip(0, QStringLiteral("Incomplete: %1 of %2 messages listed").arg(m_envelopes.size()).arg(total));
    }
    const QIcon unreadIcon = standardIcon(QStyle::SP_FileDialogNewFolder);
    const QIcon messageIcon = standardIcon(QStyle::SP_FileIcon);
    for (const Envelope& envelope : m_envelopes) {
        if (envelope.unread) {
            messageNode(unread, nodeText(envelope), unreadIcon);
        }
    }
    for (int index = 0; index < static_cast<int>(m_envelopes.size()); ++index) {
        messageNode(inbox, nodeText(m_envelopes[static_cast<size_t>(index)]), messageIcon)
            ->setData(0, kEnvelopeRole, index);
    }
    for (const QString& sentText : m_sentThisSession) {
        listSent(sentText);
    }
    inbox->setExpanded(true);
    m_tree->setCurrentItem(sent);
    m_loading = false;
}

// After a refresh no message is shown: boxes that held one of the earlier listing are emptied, while a message
// being written stays.
void TEMail1::clearShownMessage()
{
    if (m_dateLine->isHidden()) {
        return;
    }
    m_shown = {};
    m_shownSenderName.clear();
    m_to->setEditText({});
    m_from->clear();
    m_subject->clear();
    m_message->clear();
    m_zipFile->clear();
    m_dateLine->hide();
}

void TEMail1::listSent(const QString& text)
{
    messageNode(m_tree->topLevelItem(2), text, standardIcon(QStyle::SP_FileIcon));
}

QTreeWidgetItem* TEMail1::inboxNode() const
{
    return m_tree->topLevelItemCount() > 0 ? m_tree->topLevelItem(0) : nullptr;
}

// A node under "UnRead" shows the message already shown.
void TEMail1::TreeView1Click()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node || node->parent() != inboxNode() || m_session->isBusy()) {
        return;
    }
    GetMessage(node->data(0, kEnvelopeRole).toInt());
}

void TEMail1::GetMessage(int envelope)
{
    m_shownSenderName = m_envelopes[static_cast<size_t>(envelope)].senderName;
    m_session->read(m_envelopes[static_cast<size_t>(envelope)].uid,
                    ReceivedAttachments::folderIn(globals().ProgramFolder));
}

void TEMail1::showMessage(const MessageBody& body, const QString& error)
{
    if (!error.isEmpty()) {
        report(QStringLiteral("The message could not be read. "), error);
        jobShown();
        return;
    }
    ++m_shownMessages;
    m_shown = body;
    m_dateLine->show();
    m_to->setEditText(body.recipient);
    m_from->setText(body.senderAddress);
    m_subject->setText(body.subject);
    m_message->clear();
    m_message->setPlainText(body.text);
    m_dateLine->setText(receivedDateText(body.date));
    m_zipFile->clear();
    m_attachments->clear();
    m_listsReceived = true;
    if (!body.attachmentErrors.isEmpty()) {
        Prompts::inform(this, body.attachmentErrors.join(u'\n'));
    }
    if (!body.attachments.isEmpty()) {
        listReceived(body);
    }
    if (!m_session->isBusy()) { // no received zip is being unpacked
        jobShown();
    }
}

// Nothing holds on to the listing across the question: a refresh may replace it meanwhile.
void TEMail1::TreeView1KeyDown()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node || node->parent() != inboxNode() || refusedWhileBusy()) {
        return;
    }
    const Envelope envelope = m_envelopes[static_cast<size_t>(node->data(0, kEnvelopeRole).toInt())];
    if (!Prompts::confirm(this, QStringLiteral("Do You want to Delete the Message - ") + envelope.senderAddress +
                                    envelope.subject + u'?')) {
        return;
    }
    if (!refusedWhileBusy()) {
        m_session->remove(envelope.uid);
    }
}

void TEMail1::messageRemoved(const QString& error)
{
    if (error == MailService::kGone) {
        Prompts::inform(this, error + QStringLiteral("Nothing was deleted. "));
    } else {
        report(QStringLiteral("The message could not be deleted. "), error);
    }
    if (error.isEmpty() || error == MailService::kGone) {
        RefreshFolders(); // the listing no longer matches the server
    }
    if (!m_session->isBusy()) {
        jobShown();
    }
}

// A log that cannot be written keeps the window open, and its session with it. A running job is stopped first,
// and the window closes once it has given back what it did, so that a send's log lines are kept.
void TEMail1::closeEvent(QCloseEvent* event)
{
    if (m_session->isBusy()) {
        m_closeWhenIdle = true;
        m_session->cancel();
        event->ignore();
        return;
    }
    m_closeWhenIdle = false;
    if (!BuildEMailLog()) {
        event->ignore();
        return;
    }
    m_session->signOff();
    event->accept();
}
