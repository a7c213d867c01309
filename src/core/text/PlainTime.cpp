#include "core/text/PlainTime.h"

namespace {

// FORMAT without its time-zone fields ("t", outside quoted text) and the blanks left around them.
QString withoutZone(const QString& format)
{
    QString kept;
    bool quoted = false;
    for (QChar c : format) {
        quoted = c == u'\'' ? !quoted : quoted;
        if (quoted || c != u't') {
            kept += c;
        }
    }
    return kept.simplified();
}

} // namespace

QString plainLongTime(const QLocale& locale, QTime time)
{
    return locale.toString(time, withoutZone(locale.timeFormat(QLocale::LongFormat)));
}
