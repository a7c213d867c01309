// The e-mail window's attachments: the list of files to send, packing them into one zip on the mail thread,
// the received files saved and a received zip unpacked beside them, and the log of what was sent.
#include "ui/mail/EMail.h"

#include "core/mail/EMailLog.h"
#include "core/mail/MailWorker.h"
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

void TEMail1::showProgress(double share)
{
    m_progress->setRange(0, 1000);
    m_progress->setValue(static_cast<int>(share * 1000));
}

// From the mail thread.
void TEMail1::showProgressLater(double share)
{
    QMetaObject::invokeMethod(
        this, [this, share] { showProgress(share); }, Qt::QueuedConnection);
}

ZipPacker::PackResult TEMail1::packFor(std::vector<OutgoingMessage>& messages, const QStringList& files,
                                       const QString& zipPath)
{
    if (files.isEmpty()) {
        return {};
    }
    const ZipPacker::PackResult packed = ZipPacker::pack(
        files, zipPath, [this](double share) { showProgressLater(share); }, [this] { return m_zipCancelled.load(); });
    if (!packed.error.isEmpty() && m_zipCancelled) {
        return {{}, MailService::kCancelled}; // as the user asked: no message
    }
    if (packed.error.isEmpty()) {
        for (OutgoingMessage& message : messages) {
            message.attachments = {packed.zipPath};
        }
    }
    return packed;
}

bool TEMail1::listReceived(const MessageBody& body)
{
    m_dateLine->setText(m_dateLine->text() + QStringLiteral(" - Attachments - "));
    const QString path = body.attachments.first().trimmed();
    m_zipFile->setText(path);
    const QString folder = ZipUnpacker::folderFor(path);
    if (!QDir().mkpath(folder)) {
        Prompts::inform(this, QStringLiteral("The folder %1 could not be made. ").arg(folder));
        return true;
    }
    if (!path.endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive)) {
        m_attachments->addItems(body.attachments);
        return true;
    }
    unpackReceived(path);
    return false;
}

// Unpacks on the mail thread; the list shows the folder's files only if the message is still the one shown.
void TEMail1::unpackReceived(const QString& zipPath)
{
    setBusy(true);
    m_zipCancelled = false;
    const int shown = m_shownMessages;
    m_worker->post([this, zipPath, shown](MailService&) {
        const ZipUnpacker::Result result = ZipUnpacker::unpack(
            zipPath, ZipUnpacker::folderFor(zipPath), {}, [this](double share) { showProgressLater(share); },
            [this] { return m_zipCancelled.load(); });
        QMetaObject::invokeMethod(
            this,
            [this, result, shown] {
                setBusy(false);
                if (shown == m_shownMessages) {
                    m_attachments->addItems(result.files);
                }
                if (!result.error.isEmpty() && !m_zipCancelled) {
                    Prompts::inform(this, result.error);
                }
                emit mailDone();
            },
            Qt::QueuedConnection);
    });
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

void TEMail1::logSend(const QStringList& entries, const QString& toText)
{
    m_log->addItems(EMailLog::sendLines(entries, toText, [] { return Clock::now(); }));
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
