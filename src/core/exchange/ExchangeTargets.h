#pragma once

#include <QString>
#include <QStringList>

// The address books and schedules an exchange may read from or write into, by name, in name order.
namespace ExchangeTargets {

QStringList books(const QString& connectionText, QString& error);
QStringList schedules(const QString& connectionText, QString& error);

} // namespace ExchangeTargets
