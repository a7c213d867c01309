/*
 * A dialog that edits the sync account, lists its pairings, and starts or cancels syncs on the
 * shared SyncSession. Both sync buttons go through startSync, which refuses while a sync runs,
 * saves the account as typed, asks for the password once per session and starts the session. The
 * session's busyChanged, progress and finished signals then drive the buttons, the progress label
 * and the report. The dialog deletes itself on close, while the session keeps running.
 */
#include "ui/sync/SyncWindow.h"

#include "core/storage/Database.h"
#include "core/storage/ProgramTables.h"
#include "core/sync/SyncAccountCheck.h"
#include "core/sync/SyncRun.h"
#include "core/sync/SyncSession.h"
#include "core/sync/SyncState.h"
#include "ui/common/ChildWindow.h"
#include "ui/common/Frame.h"
#include "ui/common/PasswordPrompt.h"
#include "ui/common/Prompts.h"
#include "ui/sync/PairingsList.h"
#include "ui/sync/SyncAccountForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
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
    // When the dialog is deleted, Qt drops its connections to the session, so a sync that finishes
    // later updates nothing in this window.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    loadAccount();
    showPairings();
    // Set before the connections are made, so a sync already running when the window opens shows
    // the sync buttons disabled and Cancel enabled.
    showBusy(m_session.isBusy());
    connect(&m_session, &SyncSession::busyChanged, this, &SyncWindow::showBusy);
    connect(&m_session, &SyncSession::progress, m_progress, &QLabel::setText);
    connect(&m_session, &SyncSession::finished, this, &SyncWindow::showReport);
}

void SyncWindow::build()
{
    // With an empty prefix the editors are named ServerEdit, UserEdit and IntervalSpin.
    m_account = new SyncAccountForm(QString());
    m_pairings = new PairingsList(QStringLiteral("PairingsList"));

    m_pair = button(QStringLiteral("&Pair and Synchronise"), "PairBtn");
    m_pair->setToolTip(QStringLiteral("Give every book and schedule a collection on the server, take in every "
                                      "collection as a book or schedule, then synchronise"));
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
    layout->addLayout(m_account);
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
        m_account->showAccount(*account);
    }
    // The error from the open or the read goes to the report first; showPairings then appends its
    // own error after it.
    if (!error.isEmpty()) {
        m_report->setPlainText(error);
    }
}

void SyncWindow::showPairings()
{
    const QString error = m_pairings->showFrom(m_frame.tables().connectionText());
    if (!error.isEmpty()) {
        m_report->appendPlainText(error);
    }
}

bool SyncWindow::saveAccount()
{
    const QString refused = SyncAccountCheck::save(m_frame.tables().connectionText(), m_account->typed());
    if (!refused.isEmpty()) {
        Prompts::inform(this, refused);
        return false;
    }
    return true;
}

// The small sign-on dialog; the password is kept for the session only.
bool SyncWindow::askPassword()
{
    const QString password = PasswordPrompt::ask(
        this, QStringLiteral("SyncPassword"), QStringLiteral("Sync Sign On"),
        QStringLiteral("Password of %1 on %2:").arg(m_account->user()->text(), m_account->server()->text()));
    // An empty answer stores nothing, and no sync starts.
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
    // The account is saved before every start, even when unchanged, because the run's settings
    // come from the form. The password is asked for only when the session has none, and a refusal
    // at either step starts nothing.
    if (!saveAccount() || (!m_session.hasPassword() && !askPassword())) {
        return;
    }
    // The old report is cleared before the start, so the next report stands alone.
    m_report->clear();
    m_session.start(m_frame.tables().connectionText(),
                    SyncRun::settingsFor(m_account->typed(), m_frame.tables().programFolder()), pairFirst);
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
    // Cancel is enabled only while a sync runs; Pair and Synchronise are enabled only while none
    // runs.
    m_cancel->setEnabled(busy);
    if (!busy) {
        m_progress->clear();
    }
}

void SyncWindow::showReport(const SyncReport& report, const QStringList& paired)
{
    // The pairings made come first, one per line, and then the summary; two new pairings give
    // three lines.
    m_report->setPlainText((paired + QStringList{report.summary()}).join(u'\n'));
    // The list is read again after each finish, because pairing may have added collections.
    showPairings();
}
