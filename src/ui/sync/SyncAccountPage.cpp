/*
 * Shows the sync account and its pairings as a page of the options dialog, and saves the account
 * only when it was edited. load reads the account into m_loaded and into the form. problem and
 * save measure edits against what load last read, so before load runs they compare with a default
 * account. A save that succeeds moves m_loaded to what was saved. The Synchronise button only
 * raises syncWindowAsked; the page starts no sync itself.
 */
#include "ui/sync/SyncAccountPage.h"

#include "core/storage/Database.h"
#include "core/storage/ProgramTables.h"
#include "core/sync/SyncAccountCheck.h"
#include "ui/common/Frame.h"
#include "ui/sync/PairingsList.h"
#include "ui/sync/SyncAccountForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

SyncAccountPage::SyncAccountPage(Frame& frame, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_account(new SyncAccountForm(QStringLiteral("Sync")))
    , m_pairings(new PairingsList(QStringLiteral("SyncPairingsList")))
    , m_note(new QLabel)
{
    setObjectName(QStringLiteral("SyncAccountPage"));
    // Focus given to the page lands in the server field.
    setFocusProxy(m_account->server());
    m_note->setObjectName(QStringLiteral("SyncNoteLabel"));
    m_note->setWordWrap(true);
    auto* sync = new QPushButton(QStringLiteral("S&ynchronise\u2026"));
    sync->setObjectName(QStringLiteral("SyncBtn"));
    sync->setAutoDefault(false); // Enter on the page is the dialog's OK
    sync->setToolTip(QStringLiteral("Pair the books and schedules with the server and synchronise them now"));
    connect(sync, &QPushButton::clicked, this, &SyncAccountPage::syncWindowAsked);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sync);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(m_account);
    layout->addWidget(new QLabel(QStringLiteral("Paired with the server:")));
    layout->addWidget(m_pairings, 1);
    layout->addWidget(m_note);
    layout->addLayout(buttons);
}

void SyncAccountPage::load()
{
    QString error;
    const auto db = DatabaseConnection::open(m_frame.tables().connectionText(), error);
    // Any failure, of the open or of the read, falls back to an empty account, so changed later
    // compares the form against blanks and the error reaches the note below.
    m_loaded = (db ? SyncState::account(*db, error) : std::nullopt).value_or(SyncAccount{});
    m_account->showAccount(m_loaded);
    const QString unread = m_pairings->showFrom(m_frame.tables().connectionText());
    // The account's error takes the note when there is one; the pairings' error is shown only when
    // the account was read.
    m_note->setText(error.isEmpty() ? unread : error);
}

QString SyncAccountPage::problem() const
{
    return changed() ? SyncAccountCheck::problem(m_account->typed()) : QString();
}

QString SyncAccountPage::save()
{
    if (!changed()) {
        return {};
    }
    const QString refused = SyncAccountCheck::save(m_frame.tables().connectionText(), m_account->typed());
    if (refused.isEmpty()) {
        // m_loaded moves only after the save was accepted, so a refused account still counts as
        // changed on the next problem or save.
        m_loaded = m_account->typed();
    }
    return refused;
}

bool SyncAccountPage::changed() const
{
    const SyncAccount typed = m_account->typed();
    return typed.serverUrl != m_loaded.serverUrl || typed.user != m_loaded.user ||
           typed.intervalMinutes != m_loaded.intervalMinutes;
}
