#pragma once

#include "core/mail/MailMessage.h"

#include <QWidget>

#include <vector>

class Frame;
class MailSession;
struct SendOutcome;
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
// replies to and forwards messages. The mail session does the work away from the window, one job at a time;
// the window starts the jobs and shows what they give back.
class TEMail1 : public QWidget
{
    Q_OBJECT

public:
    explicit TEMail1(Frame& frame, QWidget* parent = nullptr);
    ~TEMail1() override;

    // The messages of the last fetch, oldest first.
    const std::vector<Envelope>& envelopes() const { return m_envelopes; }
    // Certificate authorities trusted besides the system's (a test's own).
    void trustCertificateAuthorities(const QStringList& pemFiles);
    // The quick e-mail address list, which fills the To box.
    TMailAddr1* addressBook() const { return m_addressBook; }

signals:
    // A job of the mail session has ended and the window shows its outcome.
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
    void completeAddresses();
    QToolButton* toolButton(const char* name, const QString& caption, const QString& hint);

    // Working with the mail session (EMailExchange.cpp; sending in EMailSend.cpp).
    void connectSession();
    bool readySettings(bool transport);
    bool askPassword(const QString& url);
    void RefreshFolders();
    void listEnvelopes(const Listing& listing, const QString& error);
    void buildTree(bool complete, int total);
    void listSent(const QString& text); // under "Sent Messages"
    void clearShownMessage();
    void GetMessage(int envelope);
    void showMessage(const MessageBody& body, const QString& error);
    void PreparetoSend();
    // What a send needs besides its messages: the attachment-list entries it logs, zipped or not.
    struct SentFiles
    {
        QStringList entries;
        bool zipped; // value-initialized by the default argument
    };
    void sendMessages(const std::vector<OutgoingMessage>& messages, const QString& what, const SentFiles& files = {});
    void sendFinished(const SendOutcome& outcome);
    void answer(const QString& prefix, QString to, const QString& quoted); // TO by value: send mode clears its source
    void messageRemoved(const QString& error);
    void report(const QString& what, const QString& error);
    void setBusy(bool busy);
    // Ends a job's showing: tells the tests, and closes the window when it was asked to close meanwhile.
    void jobShown();
    bool refusedWhileBusy();
    QStringList messageLines() const;
    QTreeWidgetItem* inboxNode() const;
    void showProgress(qint64 done, qint64 total);

    // Attachments and the e-mail log (EMailAttachments.cpp).
    QStringList attachmentEntries() const;
    bool attachmentsReadable(const QString& what, const QStringList& files);
    void listReceived(const MessageBody& body);
    void showUnpacked(const QStringList& files, const QString& error);
    void logSend(const QStringList& entries, const QStringList& addresses);
    bool GetEMailLog();
    bool BuildEMailLog();
    QString logPath() const;

    Frame& m_frame;
    MailSession* m_session;
    std::vector<Envelope> m_envelopes;
    MessageBody m_shown;       // the message shown last, empty in send mode
    QString m_shownSenderName; // of the message shown last
    bool m_loading = false;
    QString m_zipPath;             // kept while the program runs
    bool m_showLogNext = true;     // the log switch
    bool m_logRead = false;        // whether the log file was read at showing
    int m_shownMessages = 0;       // counts the messages shown, so that a late unpacking lists nothing stale
    int m_unpackingFor = 0;        // the count of the message whose zip is being unpacked
    bool m_listsReceived = false;  // the attachment list holds a received message's files, which never go out
    bool m_closeWhenIdle = false;  // closing waits for the running job to stop
    QStringList m_sentThisSession; // "recipient | subject" of each message sent while the program runs
    // The send that runs: its entries are logged, and its subject listed, for the recipients that got it.
    struct PendingSend
    {
        QStringList entries;
        QStringList recipients;
        QString subject;
    } m_sending;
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
    QList<QToolButton*> m_jobButtons; // Receive, Send, Forward and Reply, idle while a job runs
    QProgressBar* m_progress;
    QToolButton* m_cancel;
};
