#include "ui/sync/SyncWindow.h"

#include "core/storage/Database.h"
#include "core/storage/ProgramTables.h"
#include "core/sync/SyncRun.h"
#include "core/sync/SyncSession.h"
#include "core/sync/SyncState.h"
#include "ui/common/ChildWindow.h"
#include "ui/common/Frame.h"
#include "ui/common/PasswordPrompt.h"
#include "ui/common/Prompts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& caption, const char* name)
{
    auto* made = new QPushButton(caption);
    made->setObjectName(QString::fromLatin1(name));
    return made;
}

} // namespace

SyncWindow::SyncWindow(Frame& frame, SyncSession& session, QWidget* parent)
    : QDialog(parent, kChildWindowFlags)
    , m_frame(frame)
    , m_session(session)
{
    setObjectName(QStringLiteral("SyncWindow"));
    setWindowTitle(QStringLiteral("Synchronise"));
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    loadAccount();
    showPairings();
    showBusy(m_session.isBusy());
    connect(&m_session, &SyncSession::busyChanged, this, &SyncWindow::showBusy);
    connect(&m_session, &SyncSession::progress, m_progress, &QLabel::setText);
    connect(&m_session, &SyncSession::finished, this, &SyncWindow::showReport);
}

void SyncWindow::build()
{
    m_server = new QLineEdit;
    m_server->setObjectName(QStringLiteral("ServerEdit"));
    m_server->setPlaceholderText(QStringLiteral("https://dav.example.com/"));
    m_user = new QLineEdit;
    m_user->setObjectName(QStringLiteral("UserEdit"));
    m_interval = new QSpinBox;
    m_interval->setObjectName(QStringLiteral("IntervalSpin"));
    m_interval->setRange(0, 24 * 60);
    m_interval->setSuffix(QStringLiteral(" minutes"));
    m_interval->setSpecialValueText(QStringLiteral("Only when asked"));
    auto* account = new QFormLayout;
    account->addRow(QStringLiteral("&Server:"), m_server);
    account->addRow(QStringLiteral("&User:"), m_user);
    account->addRow(QStringLiteral("Sync &every:"), m_interval);

    m_pairings = new QTreeWidget;
    m_pairings->setObjectName(QStringLiteral("PairingsList"));
    m_pairings->setHeaderLabels({QStringLiteral("Address book"), QStringLiteral("Collection on the server")});
    m_pairings->setRootIsDecorated(false);
    m_pairings->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    m_pair = button(QStringLiteral("&Pair Books"), "PairBtn");
    m_sync = button(QStringLiteral("S&ynchronise"), "SyncBtn");
    m_cancel = button(QStringLiteral("&Cancel"), "CancelBtn");
    auto* close = button(QStringLiteral("C&lose"), "CloseBtn");
    connect(m_pair, &QPushButton::clicked, this, &SyncWindow::PairBtnClick);
    connect(m_sync, &QPushButton::clicked, this, &SyncWindow::SyncBtnClick);
    connect(m_cancel, &QPushButton::clicked, this, &SyncWindow::CancelBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* each : {m_pair, m_sync, m_cancel, close}) {
        buttons->addWidget(each);
    }

    m_progress = new QLabel;
    m_progress->setObjectName(QStringLiteral("ProgressLabel"));
    m_report = new QPlainTextEdit;
    m_report->setObjectName(QStringLiteral("ReportText"));
    m_report->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(account);
    layout->addWidget(m_pairings);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_report);
    resize(560, 480);
}

void SyncWindow::loadAccount()
{
    QString error;
    const auto db = DatabaseConnection::open(m_frame.tables().connectionText(), error);
    const std::optional<SyncAccount> account = db ? SyncState::account(*db, error) : std::nullopt;
    if (account) {
        m_server->setText(account->serverUrl);
        m_user->setText(account->user);
        m_interval->setValue(account->intervalMinutes);
    }
    if (!error.isEmpty()) {
        m_report->setPlainText(error);
    }
}

void SyncWindow::showPairings()
{
    m_pairings->clear();
    QString error;
    const auto db = DatabaseConnection::open(m_frame.tables().connectionText(), error);
    if (!db) {
        return;
    }
    for (const SyncCollection& pair : SyncState::collections(*db, error)) {
        if (pair.kind == CollectionKind::AddressBook) {
            new QTreeWidgetItem(m_pairings, {pair.localName, pair.href});
        }
    }
}

bool SyncWindow::saveAccount()
{
    const QUrl url(m_server->text().trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty() || m_user->text().trimmed().isEmpty()) {
        Prompts::inform(this, QStringLiteral("Give the server as an https:// address and the user name. "));
        return false;
    }
    QString error;
    const auto db = DatabaseConnection::open(m_frame.tables().connectionText(), error);
    if (db) {
        error = SyncState::saveAccount(*db, {url.toString(), m_user->text().trimmed(), m_interval->value()});
    }
    if (!error.isEmpty()) {
        Prompts::inform(this, QStringLiteral("The sync account cannot be saved: %1").arg(error));
        return false;
    }
    return true;
}

// The small sign-on dialog; the password is kept for the session only.
bool SyncWindow::askPassword()
{
    const QString password =
        PasswordPrompt::ask(this, QStringLiteral("SyncPassword"), QStringLiteral("Sync Sign On"),
                            QStringLiteral("Password of %1 on %2:").arg(m_user->text(), m_server->text()));
    if (password.isEmpty()) {
        return false;
    }
    m_session.setPassword(password);
    return true;
}

void SyncWindow::startSync(bool pairFirst)
{
    if (m_session.isBusy()) {
        Prompts::inform(this, QStringLiteral("A sync is running: wait for it, or press Cancel. "));
        return;
    }
    if (!saveAccount() || (!m_session.hasPassword() && !askPassword())) {
        return;
    }
    const SyncAccount account{m_server->text().trimmed(), m_user->text().trimmed(), m_interval->value()};
    m_report->clear();
    m_session.start(m_frame.tables().connectionText(), SyncRun::settingsFor(account, m_frame.tables().programFolder()),
                    pairFirst);
}

void SyncWindow::PairBtnClick()
{
    startSync(true);
}

void SyncWindow::SyncBtnClick()
{
    startSync(false);
}

void SyncWindow::CancelBtnClick()
{
    m_session.cancel();
}

void SyncWindow::showBusy(bool busy)
{
    m_pair->setEnabled(!busy);
    m_sync->setEnabled(!busy);
    m_cancel->setEnabled(busy);
    if (!busy) {
        m_progress->clear();
    }
}

void SyncWindow::showReport(const SyncReport& report, const QStringList& paired)
{
    m_report->setPlainText((paired + QStringList{report.summary()}).join(u'\n'));
    showPairings();
    m_frame.rebuildTree(TreeRebuild::Addresses);
}
