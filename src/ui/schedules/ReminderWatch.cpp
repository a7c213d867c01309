#include "ui/schedules/ReminderWatch.h"

#include "core/schedules/DesktopNotices.h"
#include "core/schedules/Reminders.h"
#include "core/state/Clock.h"
#include "core/storage/Database.h"
#include "core/storage/ProgramTables.h"
#include "ui/common/AppIcon.h"
#include "ui/common/Prompts.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <algorithm>

ReminderWatch::ReminderWatch(ProgramTables& tables, QWidget* window)
    : QObject(window)
    , m_tables(tables)
    , m_window(window)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("ReminderWatch"));
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &ReminderWatch::check);
}

void ReminderWatch::start()
{
    // Queued: a reminder set from a menu is looked at once the menu's work is done.
    connect(&ReminderChanges::hub(), &ReminderChanges::changed, this, &ReminderWatch::check, Qt::QueuedConnection);
    check();
}

// The file may be unreadable for a while (another program holds it, a login was refused): the watch then looks
// again later, and a window that reads the file tells the user what is wrong.
void ReminderWatch::check()
{
    const QDateTime now = Clock::now();
    QString error;
    const auto db = DatabaseConnection::open(m_tables.connectionText(), error);
    int sleepMs = kLongestSleepMs;
    if (db) {
        for (const ReminderNotice& notice : Reminders::takeDue(*db, now, error)) {
            show(notice);
        }
        // After the due ones were taken, a moment not after NOW means the file would not note them as shown.
        if (const std::optional<QDateTime> next = Reminders::nextDue(*db, error); next && *next > now) {
            sleepMs = int(std::min<qint64>(now.msecsTo(*next), kLongestSleepMs));
        }
    }
    m_timer->start(sleepMs);
}

void ReminderWatch::show(const ReminderNotice& notice)
{
    const QString key = QString::number(notice.entry) + u'@' + notice.due.toString(Qt::ISODate);
    if (m_shown.contains(key)) {
        return;
    }
    m_shown.insert(key);
    QPointer<ReminderWatch> self(this);
    DesktopNotices::show(notice, [self, notice] {
        if (self) {
            self->showInTray(notice);
        }
    });
}

// Without a notification service the tray shows the reminder; without a tray a box does.
void ReminderWatch::showInTray(const ReminderNotice& notice)
{
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        Prompts::inform(m_window, notice.title() + QStringLiteral("\r\n") + notice.event);
        return;
    }
    if (!m_tray) {
        m_tray = new QSystemTrayIcon(applicationIcon(), this);
        m_tray->setToolTip(Prompts::kApplicationTitle);
        m_tray->show();
    }
    m_tray->showMessage(notice.title(), notice.event, QSystemTrayIcon::Information);
}
