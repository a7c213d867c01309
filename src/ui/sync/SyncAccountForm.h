#pragma once

#include "core/sync/SyncState.h"

#include <QFormLayout>

class QLineEdit;
class QSpinBox;

// The sync account's fields with their labels, as File > Synchronise... and the options dialog show them: the
// server's URL, the user, and how often to sync. Their names begin with PREFIX, so that each window names its own.
class SyncAccountForm : public QFormLayout
{
    Q_OBJECT

public:
    explicit SyncAccountForm(const QString& prefix);

    void showAccount(const SyncAccount& account);
    // The account as typed, trimmed.
    SyncAccount typed() const;

    QLineEdit* server() const { return m_server; }
    QLineEdit* user() const { return m_user; }

private:
    QLineEdit* m_server;
    QLineEdit* m_user;
    QSpinBox* m_interval;
};
