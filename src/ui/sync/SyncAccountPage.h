#pragma once

#include "core/sync/SyncState.h"

#include <QWidget>

class Frame;
class PairingsList;
class QLabel;
class SyncAccountForm;

// The sync account as a page of the options dialog: the server, the user, how often to sync, the pairings
// (read-only), and a button to File > Synchronise... for pairing and syncing.
class SyncAccountPage : public QWidget
{
    Q_OBJECT

public:
    explicit SyncAccountPage(Frame& frame, QWidget* parent = nullptr);

    // Shows the account and the pairings the database holds now.
    void load();
    // Why the account typed cannot be saved, empty when it can or when it is the one loaded.
    QString problem() const;
    // Saves the account typed unless it is the one loaded, so that a file without sync is left without its tables.
    // Returns the message for the user when it cannot be saved, empty otherwise.
    QString save();

signals:
    // The user asked for the window of File > Synchronise...
    void syncWindowAsked();

private:
    bool changed() const;

    Frame& m_frame;
    SyncAccountForm* m_account;
    PairingsList* m_pairings;
    QLabel* m_note;
    SyncAccount m_loaded;
};
