#pragma once

#include "core/mail/MailMessage.h"
#include "core/mail/MailSettings.h"
#include "core/mail/ZipPacker.h"

#include <QWidget>

#include <atomic>
#include <vector>

class MailWorker;
class TMailAddr1;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// The e-mail window: lists the inbox in a small folder tree, shows the chosen message, and composes, sends,
// replies to and forwards messages through the mail service, whose calls run on a worker thread.
class TEMail1 : public QWidget
{
    Q_OBJECT

public:
    explicit TEMail1(QWidget* parent = nullptr);
    ~TEMail1() override;

    // The messages of the last fetch, oldest first.
    const std::vector<Envelope>& envelopes() const { return m_envelopes; }
    // Certificate authorities trusted besides the system's (a test's own).
    void trustCertificateAuthorities(const QStringList& pemFiles);
    // The quick e-mail address list, which fills the To box.
    TMailAddr1* addressBook() const { return m_addressBook; }

signals:
    // A call to the mail service has ended and the window shows its outcome.
    void mailDone();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void TreeView1Click();
    void TreeView1KeyDown();
    void CMBTOADRKeyPress();
    void RecvBtnClick();
    void SendBtnClick();
    void ForwardBtnClick();
    void ReplyBtnClick();
    void GoBtnClick();
    void AllToBtnClick();
    void SRModeBtnClick();
    void OpnMsgBtnClick();
    void CancelBtnClick();
    void AddrAddBtnClick();
    void OpenAttBtnClick();
    void ListBox1KeyDown();
    void ListBox1DblClick();
    void Text5DblClick();
    void EMLogBtnClick();
    void ListBox2KeyDown();

private:
    // Building the window (EMail.cpp).
    QWidget* buildToolbar();
    QWidget* buildFields();
    QToolButton* toolButton(const char* name, const QString& caption, const QString& hint);

    // Working with the mail service (EMailExchange.cpp).
    bool readySettings(bool transport);
    bool askPassword();
    void RefreshFolders();
    void listEnvelopes(const QString& error);
    void GetMessage(int envelope);
    // Shows the message; false while a received zip is still being unpacked.
    bool showMessage(const MessageBody& body);
    void PreparetoSend();
    // The attachment-list entries of a send: packed into one zip unless each goes on its own, and logged.
    struct SentFiles
    {
        QStringList entries;
        bool zipped; // value-initialized by the default argument
    };
    void sendMessages(const std::vector<OutgoingMessage>& messages, const QString& what, const SentFiles& files = {});
    void report(const QString& what, const QString& error);
    void setBusy(bool busy);
    QStringList messageLines() const;
    QString ownAddress() const;
    QTreeWidgetItem* inboxNode() const;
    void showProgress(double share);
    void showProgressLater(double share);

    // Attachments, zip packing and the e-mail log (EMailAttachments.cpp).
    QStringList attachmentEntries() const;
    bool attachmentsReadable(const QString& what, const QStringList& files);
    // On the mail thread: packs FILES (none: nothing to do) and attaches the zip to each of MESSAGES.
    ZipPacker::PackResult packFor(std::vector<OutgoingMessage>& messages, const QStringList& files,
                                  const QString& zipPath);
    void logSend(const QStringList& entries, const QString& toText);
    bool listReceived(const MessageBody& body);
    void unpackReceived(const QString& zipPath);
    bool GetEMailLog();
    bool BuildEMailLog();
    QString logPath() const;

    MailWorker* m_worker;
    MailSettings m_settings;
    QString m_password;
    std::vector<Envelope> m_envelopes;
    QString m_shownSenderName; // of the message shown last
    bool m_loading = false;
    QString m_zipPath;         // kept while the program runs
    bool m_showLogNext = true; // the log switch
    bool m_logRead = false;    // whether the log file was read at showing
    int m_shownMessages = 0;   // counts the messages shown, so that a late unpacking lists nothing stale
    std::atomic<bool> m_zipCancelled = false; // the Cancel button stops a packing or unpacking on the mail thread
    TMailAddr1* m_addressBook;

    QTreeWidget* m_tree;
    QComboBox* m_to;
    QLineEdit* m_from;
    QLineEdit* m_subject;
    QPlainTextEdit* m_message;
    QListWidget* m_attachments;
    QListWidget* m_log;
    QLineEdit* m_zipFile;
    QCheckBox* m_omitZip;
    QLabel* m_dateLine;
    QToolButton* m_openAttachment;
    QToolButton* m_mode;
    QProgressBar* m_progress;
    QToolButton* m_cancel;
};
