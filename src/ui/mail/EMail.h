#pragma once

#include "core/mail/MailMessage.h"
#include "core/mail/MailSettings.h"

#include <QWidget>

#include <vector>

class MailWorker;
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
    void showMessage(const MessageBody& body);
    void PreparetoSend();
    void sendMessages(const std::vector<OutgoingMessage>& messages, const QString& what);
    void report(const QString& what, const QString& error);
    void setBusy(bool busy);
    QStringList messageLines() const;
    QString ownAddress() const;
    QTreeWidgetItem* inboxNode() const;

    MailWorker* m_worker;
    MailSettings m_settings;
    QString m_password;
    std::vector<Envelope> m_envelopes;
    bool m_loading = false;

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
