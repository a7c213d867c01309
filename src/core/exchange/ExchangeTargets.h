#pragma once

#include "core/state/Result.h"

#include <QString>
#include <QStringList>

// The address books and schedules an exchange may read from or write into, by name, in name order.
namespace ExchangeTargets {

Result<QStringList> books(const QString& connectionText);
Result<QStringList> schedules(const QString& connectionText);

} // namespace ExchangeTargets
