#pragma once

#include <QTreeWidget>

// The address books and schedules paired with collections on the server, read-only: what each is, its name here,
// and the collection's path on the server.
class PairingsList : public QTreeWidget
{
    Q_OBJECT

public:
    explicit PairingsList(const QString& name);

    // Shows the pairings the database CONNECTION holds; returns why they cannot be read, empty when they can.
    QString showFrom(const QString& connection);
};
