/*
 * Reads and writes the quick-address file through the side-file reader and writer, and builds and
 * splits its "name | address" entries at the first bar.
 */
#include "core/mail/QuickAddresses.h"

#include "core/state/SideFile.h"

namespace QuickAddresses {

std::optional<QStringList> load(const QString& path)
{
    std::optional<SideFileReader> reader = SideFileReader::open(path);
    if (!reader) {
        return std::nullopt;
    }
    QStringList entries;
    while (!reader->atEnd()) {
        entries << reader->readLine();
    }
    return entries;
}

QString save(const QString& path, const QStringList& entries)
{
    return writeSideFile(path, entries);
}

QString entry(const QString& name, const QString& address)
{
    return name + QStringLiteral(" | ") + address;
}

bool isDuplicate(const QStringList& entries, const QString& candidate)
{
    return entries.contains(candidate, Qt::CaseInsensitive);
}

QString nameOf(const QString& entry)
{
    const qsizetype bar = entry.indexOf(u'|');
    // For "Ann | a@x" the bar is at 4, so the name is the first 3 characters, "Ann"; a bar at 0
    // gives an empty name.
    return bar >= 1 ? entry.left(bar - 1) : QString();
}

QString addressOf(const QString& entry)
{
    return entry.mid(entry.indexOf(u'|') + 2);
}

} // namespace QuickAddresses
