/*
 * Shows due reminders through the desktop's notification service on the session bus, without ever
 * blocking for an answer. It first asks the service for its capabilities, then sends the notice
 * itself, and runs the caller's fallback whenever a step gets an error answer. A single recording
 * state is shared by all the functions: while it is on, show() keeps notices in a list instead of
 * sending them, and record() and stopRecording() reset that list.
 */
#include "core/schedules/DesktopNotices.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

// The state behind record(), stopRecording() and recorded(); show() checks it before it touches
// the bus.
struct Recording
{
    bool on = false;
    std::vector<ReminderNotice> notices;
};

Recording& recording()
{
    static Recording kept;
    return kept;
}

QDBusMessage serviceCall(const QString& method)
{
    return QDBusMessage::createMethodCall(kService, kPath, kService, method);
}

// Sends MESSAGE and runs DONE with the answer once it comes: an error answer when the service is missing.
void whenAnswered(const QDBusMessage& message, const std::function<void(const QDBusMessage&)>& done)
{
    // The watcher has no parent and deletes itself once it has answered; it is also the context of
    // the connection, so the lambda goes with it.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [done](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        done(call->reply());
    });
}

bool failed(const QDBusMessage& answer)
{
    return answer.type() != QDBusMessage::ReplyMessage;
}

// A service that reads markup in the body would drop "<Ann>" from "Meet <Ann>": the text is escaped for it.
void notify(const ReminderNotice& notice, bool bodyMarkup, const std::function<void()>& fallback)
{
    QDBusMessage message = serviceCall(QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), DesktopNotices::kDesktopEntry}};
    // The Notify arguments in the order the notification standard sets: application name, 0 so
    // that no earlier notice is replaced, the icon, summary, body, no actions, the hints, and -1
    // for the server's own timeout.
    message << QCoreApplication::applicationName() << uint(0) << DesktopNotices::kDesktopEntry << notice.title()
            << (bodyMarkup ? notice.event.toHtmlEscaped() : notice.event) << QStringList() << hints << int(-1);
    // Only a failure matters here; the notification ID of a good answer is not kept.
    whenAnswered(message, [fallback](const QDBusMessage& answer) {
        if (failed(answer)) {
            fallback();
        }
    });
}

} // namespace

namespace DesktopNotices {

void show(const ReminderNotice& notice, const std::function<void()>& fallback)
{
    if (recording().on) {
        recording().notices.push_back(notice);
        return;
    }
    // Without a session bus the fallback runs at once, inside this call, rather than later from
    // the event loop.
    if (!QDBusConnection::sessionBus().isConnected()) {
        fallback();
        return;
    }
    whenAnswered(serviceCall(QStringLiteral("GetCapabilities")), [notice, fallback](const QDBusMessage& answer) {
        if (failed(answer)) {
            fallback();
            return;
        }
        // The capability list is the first argument of the answer; the body is escaped only when
        // the service lists "body-markup".
        notify(notice, answer.arguments().value(0).toStringList().contains(QStringLiteral("body-markup")), fallback);
    });
}

void record()
{
    // Starting a recording also throws away notices kept by an earlier one.
    recording() = {true, {}};
}

void stopRecording()
{
    recording() = {};
}

std::vector<ReminderNotice> recorded()
{
    return recording().notices;
}

} // namespace DesktopNotices
