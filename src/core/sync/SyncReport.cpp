/*
 * Renders a SyncReport as text: an outcome line, a counts line, then each conflict and note on its
 * own line.
 */
#include "core/sync/SyncReport.h"

QString SyncReport::summary() const
{
    QStringList lines;
    lines << (ok() ? QStringLiteral("Synchronised.") : QStringLiteral("The sync stopped: %1").arg(error));
    lines << QStringLiteral("%1 received, %2 sent, %3 removed here, %4 removed on the server.")
                 .arg(received)
                 .arg(sent)
                 .arg(removedHere)
                 .arg(removedThere);
    lines += conflicts;
    lines += notes;
    return lines.join(u'\n');
}
