// The e-mail window's attachments: the list of files to send, the received files listed and a received zip
// unpacked beside them by the mail session, and the log of what was sent.
#include "ui/mail/EMail.h"

#include "core/mail/EMailLog.h"
#include "core/mail/MailSession.h"
#include "core/mail/ZipPacker.h"
#include "core/mail/ZipUnpacker.h"
#include "core/state/Clock.h"
#include "core/state/Globals.h"
#include "ui/common/Choosers.h"
#include "ui/common/ListTexts.h"
#include "ui/common/Prompts.h"
#include "ui/mail/MailAddr.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>

namespace {

const QString kAllFiles = QStringLiteral("All Files|*");
// The chooser matches names by letter case; zip files come named every way.
const QString kZipFiles = QStringLiteral("Zip Files|*.zip;*.Zip;*.ZIP|All Files|*");

// Asks QUESTION about the list's current entry and removes it on Yes.
void deleteCurrent(QWidget* parent, QListWidget* list, const QString& question)
{
    QListWidgetItem* item = list->currentItem();
    if (item && Prompts::confirm(parent, question + item->text() + u'?')) {
        delete item;
    }
}

} // namespace

QStringList TEMail1::attachmentEntries() const
{
    return listTexts(*m_attachments);
}

void TEMail1::OpenAttBtnClick()
{
    const QString path = Choosers::openFile(this, QStringLiteral("Find Files and Add to Attachment List"), kAllFiles);
    if (!path.isEmpty()) {
        m_attachments->addItem(path);
    }
}

void TEMail1::ListBox1KeyDown()
{
    deleteCurrent(this, m_attachments, QStringLiteral("Do You want to Delete the Attachment - "));
}

// A long path can be read whole in the list's hint.
void TEMail1::ListBox1DblClick()
{
    if (m_attachments->currentItem()) {
        m_attachments->setToolTip(m_attachments->currentItem()->text());
    }
}

void TEMail1::Text5DblClick()
{
    const QString chosen = Choosers::saveFile(this, QStringLiteral("Zip File"), kZipFiles);
    if (!chosen.isEmpty()) {
        m_zipPath = ZipPacker::chosenZipPath(chosen);
        m_zipFile->setText(m_zipPath);
    }
}

void TEMail1::AddrAddBtnClick()
{
    if (!m_envelopes.empty() && !m_from->text().trimmed().isEmpty()) {
        m_addressBook->showWith(m_shownSenderName, m_from->text());
    }
}

bool TEMail1::attachmentsReadable(const QString& what, const QStringList& files)
{
    const QString problem = checkAttachments(files);
    if (!problem.isEmpty()) {
        Prompts::inform(this, what + problem);
    }
    return problem.isEmpty();
}

// A received zip is unpacked by the mail session; other files are listed as they were saved.
void TEMail1::listReceived(const MessageBody& body)
{
    m_dateLine->setText(m_dateLine->text() + QStringLiteral(" - Attachments - "));
    const QString path = body.attachments.first().trimmed();
    m_zipFile->setText(path);
    if (!path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)) {
        const QString folder = ZipUnpacker::folderFor(path); // beside each received file, as for a zip
        if (!QDir().mkpath(folder)) {
            Prompts::inform(this, QStringLiteral("The folder %1 could not be made. ").arg(folder));
        }
        m_attachments->addItems(body.attachments);
        return;
    }
    if (!m_closeWhenIdle) {
        m_unpackingFor = m_shownMessages;
        m_session->unpack(path);
    }
}

// The list shows the unpacked files only if their message is still the one shown.
void TEMail1::showUnpacked(const QStringList& files, const QString& error)
{
    if (m_unpackingFor == m_shownMessages) {
        m_attachments->addItems(files);
    }
    report({}, error);
    jobShown();
}

QString TEMail1::logPath() const
{
    return QDir(globals().ProgramFolder).filePath(EMailLog::kFileName);
}

// A log that could not be read is not written back, so that closing never replaces it by an empty one.
bool TEMail1::GetEMailLog()
{
    m_log->clear();
    const EMailLog::ReadResult read = EMailLog::read(logPath());
    m_logRead = read.error.isEmpty();
    if (!m_logRead) {
        Prompts::error(this, read.error);
        return false;
    }
    m_log->addItems(read.lines);
    return true;
}

bool TEMail1::BuildEMailLog()
{
    if (!m_logRead) {
        return true;
    }
    const QString error = EMailLog::write(logPath(), listTexts(*m_log));
    if (!error.isEmpty()) {
        Prompts::error(this, error);
    }
    return error.isEmpty();
}

void TEMail1::logSend(const QStringList& entries, const QStringList& addresses)
{
    m_log->addItems(EMailLog::sendLines(entries, addresses, [] { return Clock::now(); }));
}

void TEMail1::EMLogBtnClick()
{
    m_attachments->setVisible(!m_showLogNext);
    m_log->setVisible(m_showLogNext);
    m_showLogNext = !m_showLogNext;
}

void TEMail1::ListBox2KeyDown()
{
    deleteCurrent(this, m_log, QStringLiteral("Do You want to Delete the EMail Log - "));
}
