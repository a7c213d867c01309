#pragma once

#include "core/schedules/Reminders.h"

#include <functional>
#include <vector>

// Where a due reminder is shown: the desktop's notification service (org.freedesktop.Notifications on the session
// bus), or what the caller falls back on when the session has none. A test records the notices instead.
namespace DesktopNotices {

// The name the desktop knows the organiser by: its menu entry and its icon.
inline const QString kDesktopEntry = QStringLiteral("org.varnadesk.Varnadesk");

// Sends NOTICE to the notification service, its title as the summary and its text as the body; FALLBACK runs when
// there is no session bus or the service is missing or refuses. Nothing waits for the service: its answers come
// through the event loop.
void show(const ReminderNotice& notice, const std::function<void()>& fallback);

// For tests: from now on notices are kept in order instead of sent, until stopRecording().
void record();
void stopRecording();
std::vector<ReminderNotice> recorded();

} // namespace DesktopNotices
