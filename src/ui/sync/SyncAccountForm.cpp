/*
 * A form layout holding the sync account's three editors, each named with the caller's prefix so
 * that two windows can hold one apiece. showAccount copies an account into the editors, and typed
 * reads them back as an account, with the two texts trimmed.
 */
#include "ui/sync/SyncAccountForm.h"

#include <QLineEdit>
#include <QSpinBox>

SyncAccountForm::SyncAccountForm(const QString& prefix)
    : m_server(new QLineEdit)
    , m_user(new QLineEdit)
    , m_interval(new QSpinBox)
{
    m_server->setObjectName(prefix + QStringLiteral("ServerEdit"));
    m_server->setPlaceholderText(QStringLiteral("https://dav.example.com/"));
    m_user->setObjectName(prefix + QStringLiteral("UserEdit"));
    m_interval->setObjectName(prefix + QStringLiteral("IntervalSpin"));
    // From 0 to 1440 minutes, a day at most. At 0 the spin box shows its special text instead of a
    // number, and SyncStatus starts no timed sync for an interval of 0 or less.
    m_interval->setRange(0, 24 * 60);
    m_interval->setSuffix(QStringLiteral(" minutes"));
    m_interval->setSpecialValueText(QStringLiteral("Only when asked"));
    addRow(QStringLiteral("&Server:"), m_server);
    addRow(QStringLiteral("&User:"), m_user);
    addRow(QStringLiteral("Sync &every:"), m_interval);
}

void SyncAccountForm::showAccount(const SyncAccount& account)
{
    m_server->setText(account.serverUrl);
    m_user->setText(account.user);
    m_interval->setValue(account.intervalMinutes);
}

SyncAccount SyncAccountForm::typed() const
{
    return {m_server->text().trimmed(), m_user->text().trimmed(), m_interval->value()};
}
