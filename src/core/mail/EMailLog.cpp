/*
 * Reads and rewrites the attachment send log through the side-file reader and writer, and composes
 * its lines from entries, addresses and times.
 */
#include "core/mail/EMailLog.h"

#include "core/state/SideFile.h"
#include "core/text/PlainTime.h"

#include <QFileInfo>
#include <QLocale>

namespace EMailLog {

ReadResult read(const QString& path)
{
    // A missing file is an empty log with no error, while a file that exists but cannot be opened
    // gives an error text.
    if (!QFileInfo::exists(path)) {
        return {};
    }
    std::optional<SideFileReader> reader = SideFileReader::open(path);
    if (!reader) {
        return {{}, QStringLiteral("Cannot read %1").arg(path)};
    }
    ReadResult result;
    while (!reader->atEnd()) {
        result.lines << reader->readLine();
    }
    return result;
}

QString write(const QString& path, const QStringList& lines)
{
    return writeSideFile(path, lines);
}

QStringList sendLines(const QStringList& entries, const QStringList& sentAddresses,
                      const std::function<QDateTime()>& now)
{
    QStringList lines;
    for (const QString& entry : entries) {
        for (const QString& address : sentAddresses) {
            lines << line(entry, address, now());
        }
    }
    return lines;
}

QString line(const QString& entry, const QString& address, const QDateTime& moment)
{
    // A default QLocale takes whatever locale is set as the default, so the short date and the
    // time follow it.
    const QLocale locale;
    const QString when =
        locale.toString(moment.date(), QLocale::ShortFormat) + u' ' + plainLongTime(locale, moment.time());
    return entry + QStringLiteral(" - ") + address + QStringLiteral(" - ") + when;
}

} // namespace EMailLog
