/*
 * Follows the shared SyncSession in a status-bar widget and starts timed syncs. The session's
 * signals drive the label and the Cancel button. A timer calls syncIfDue each minute; it reads the
 * account afresh from the database and starts a sync without pairing once the account's interval
 * has passed since the last finished sync.
 */
#include "ui/sync/SyncStatus.h"

#include "core/state/Clock.h"
#include "core/storage/Database.h"
#include "core/storage/ProgramTables.h"
#include "core/sync/SyncRun.h"
#include "core/sync/SyncSession.h"
#include "ui/common/Frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

// The check runs once a minute, the unit in which an account gives its interval.
constexpr int kCheckMilliseconds = 60 * 1000;

} // namespace

SyncStatus::SyncStatus(Frame& frame, SyncSession& session, QWidget* parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_session(session)
    , m_text(new QLabel)
    , m_cancel(new QToolButton)
    , m_clock(new QTimer(this))
{
    setObjectName(QStringLiteral("SyncStatus"));
    m_text->setObjectName(QStringLiteral("SyncStatusText"));
    m_cancel->setObjectName(QStringLiteral("SyncCancelBtn"));
    m_cancel->setText(QStringLiteral("Cancel"));
    m_cancel->setToolTip(QStringLiteral("Stop the sync; what it applied stays"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_text);
    layout->addWidget(m_cancel);
    // Set from the session now, so a sync already running when the widget is made shows its Cancel
    // button.
    showBusy(m_session.isBusy());
    connect(&m_session, &SyncSession::busyChanged, this, &SyncStatus::showBusy);
    connect(&m_session, &SyncSession::progress, m_text, &QLabel::setText);
    connect(&m_session, &SyncSession::finished, this, [this](const SyncReport& report, const QStringList& paired) {
        // The frame is told only when the sync paired something, received rows, removed rows here
        // or met conflicts.
        if (!paired.isEmpty() || report.received + report.removedHere > 0 || !report.conflicts.isEmpty()) {
            m_frame.syncApplied();
        }
        // Taken on every finish, failed or not, so a sync that failed is tried again only after a
        // whole interval.
        m_lastSync = Clock::now();
        m_text->setText(report.ok() ? QStringLiteral("Synchronised at %1").arg(m_lastSync.toString(u"HH:mm"))
                                    : QStringLiteral("The sync stopped: %1").arg(report.error));
        m_text->setToolTip(report.summary());
    });
    connect(m_cancel, &QToolButton::clicked, &m_session, &SyncSession::cancel);
    connect(m_clock, &QTimer::timeout, this, &SyncStatus::syncIfDue);
    m_clock->start(kCheckMilliseconds);
}

void SyncStatus::syncIfDue()
{
    if (m_session.isBusy() || !m_session.hasPassword()) {
        return;
    }
    QString error;
    const auto db = DatabaseConnection::open(m_frame.tables().connectionText(), error);
    const std::optional<SyncAccount> account = db ? SyncState::account(*db, error) : std::nullopt;
    if (!account || account->intervalMinutes <= 0 ||
        (m_lastSync.isValid() && m_lastSync.secsTo(Clock::now()) < qint64(account->intervalMinutes) * 60)) {
        return;
    }
    m_session.start(m_frame.tables().connectionText(), SyncRun::settingsFor(*account, m_frame.tables().programFolder()),
                    false);
}

void SyncStatus::showBusy(bool busy)
{
    m_cancel->setVisible(busy);
    if (busy) {
        m_text->setText(QStringLiteral("Synchronising\u2026"));
    }
}
