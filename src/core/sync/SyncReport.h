#pragma once

#include "core/sync/DavClient.h"

#include <QString>
#include <QStringList>

// What a sync did: whether it completed (and if not, what failed and where), how many cards and events went each
// way, and the lines a person should read: conflicts resolved, items kept or left out.
struct SyncReport
{
    QString error;                   // empty when every collection completed
    DavFault fault = DavFault::None; // the kind of the server's failure that stopped the sync, if one did
    int received = 0;                // added or changed here from the server
    int sent = 0;                    // added or changed on the server from here
    int removedHere = 0;             // removed here because the server removed them
    int removedThere = 0;            // removed on the server because they were removed here
    QStringList conflicts;           // one line per item changed on both sides in the same field
    QStringList notes;               // one line per item kept, left out or not fully read

    bool ok() const { return error.isEmpty(); }
    // A few lines for a person: the outcome, the counts, then the conflicts and notes.
    QString summary() const;
};
