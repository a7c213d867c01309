#include "core/exchange/ExchangeReport.h"

QString ExchangeReport::summary() const
{
    if (!ok()) {
        return error;
    }
    QStringList lines;
    lines << QStringLiteral("%1 written.").arg(written);
    if (!skipped.isEmpty()) {
        lines << QStringLiteral("%1 skipped:").arg(skipped.size());
        for (const QString& line : skipped) {
            lines << QStringLiteral("  ") + line;
        }
    }
    for (const QString& line : notes) {
        lines << QStringLiteral("  ") + line;
    }
    return lines.join(u'\n');
}

ExchangeReport ExchangeReport::failure(const QString& message)
{
    ExchangeReport report;
    report.error = message;
    return report;
}
