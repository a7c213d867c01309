// The e-mail window's sending: a message written in the boxes goes to each recipient through the mail session,
// and Reply and Forward start one for the user to finish.
#include "ui/mail/EMail.h"

#include "core/mail/MailService.h"
#include "core/mail/MailSession.h"
#include "core/mail/Recipients.h"
#include "ui/common/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// "Re: " or "Fwd: " before SUBJECT, unless it already begins with it.
QString prefixed(const QString& prefix, const QString& subject)
{
    return subject.startsWith(prefix, Qt::CaseInsensitive) ? subject : prefix + subject;
}

// The received text below a blank line, each line marked as quoted.
QString quoted(const MessageBody& body)
{
    QString text = QStringLiteral("\n\n") + body.senderAddress + QStringLiteral(" wrote:\n");
    for (const QString& line : body.text.split(u'\n')) {
        text += QStringLiteral("> ") + line + u'\n';
    }
    return text;
}

} // namespace

void TEMail1::SendBtnClick()
{
    m_openAttachment->setEnabled(true);
    QString text;
    for (const QString& line : messageLines()) {
        text += line + QStringLiteral("\r\n");
    }
    const QStringList files = m_listsReceived ? QStringList() : attachmentEntries();
    const bool eachFile = m_omitZip->isChecked();
    std::vector<OutgoingMessage> messages;
    for (const QString& recipient : Recipients::forSending(m_to->currentText())) {
        messages.push_back(
            {m_from->text(), recipient, recipient, m_subject->text(), text, eachFile ? files : QStringList()});
    }
    sendMessages(messages, QStringLiteral("EMail could not be sent. "), {files, !eachFile});
}

// Reply and Forward start a message in send mode for the user to finish: the received text is quoted below a
// blank line, and nothing leaves before Send.
void TEMail1::answer(const QString& prefix, QString to, const QString& quotedText)
{
    const MessageBody shown = m_shown;
    const QStringList received = m_listsReceived ? attachmentEntries() : QStringList();
    m_mode->setChecked(true);
    SRModeBtnClick();
    m_to->setEditText(to);
    m_subject->setText(prefixed(prefix, shown.subject));
    m_message->setPlainText(quotedText);
    m_message->moveCursor(QTextCursor::Start);
    if (prefix == u"Fwd: ") {
        m_attachments->addItems(received); // the received files go on with the message
        m_to->setFocus();
    } else {
        m_message->setFocus();
    }
}

void TEMail1::ReplyBtnClick()
{
    if (!m_shown.senderAddress.isEmpty()) {
        answer(QStringLiteral("Re: "), m_shown.senderAddress, quoted(m_shown));
    }
}

void TEMail1::ForwardBtnClick()
{
    if (!m_shown.senderAddress.isEmpty()) {
        answer(QStringLiteral("Fwd: "), {}, quoted(m_shown));
    }
}

// Sends MESSAGES, each with the zip of FILES when they are zipped; the files are logged for each recipient that
// got the message.
void TEMail1::sendMessages(const std::vector<OutgoingMessage>& messages, const QString& what, const SentFiles& files)
{
    if (refusedWhileBusy()) {
        return;
    }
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
    m_sending = {files.entries, {}, messages.front().subject};
    for (const OutgoingMessage& message : messages) {
        m_sending.recipients << message.toAddress;
    }
    m_session->send({messages, zipFiles, m_zipPath});
}

void TEMail1::sendFinished(const SendOutcome& outcome)
{
    if (!outcome.zipPath.isEmpty()) {
        m_zipPath = outcome.zipPath;
        m_zipFile->setText(outcome.zipPath);
    }
    const QStringList reached = m_sending.recipients.mid(0, outcome.sent);
    logSend(m_sending.entries, reached);
    for (const QString& recipient : reached) {
        m_sentThisSession << recipient.trimmed() + QStringLiteral(" | ") + m_sending.subject;
        listSent(m_sentThisSession.last());
    }
    if (!outcome.error.isEmpty() && (outcome.error != MailErrors::kCancelled || outcome.sent > 0)) {
        // A cancelled send is told when some recipients have the message already.
        const bool cancelled = outcome.error == MailErrors::kCancelled;
        Prompts::inform(this, (cancelled ? QStringLiteral("Sending was cancelled. ")
                                         : QStringLiteral("EMail could not be sent. ")) +
                                  QStringLiteral("%1 of %2 sent. ").arg(outcome.sent).arg(outcome.total) +
                                  (cancelled ? QString() : outcome.error));
    }
    jobShown();
}
