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
    if (!already.isEmpty()) {
        lines << QStringLiteral("%1 already in the book, not added again:").arg(already.size());
        for (const QString& line : already) {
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

void NotImported::add(const QString& name)
{
    for (auto& [known, count] : m_counts) {
        if (known == name) {
            ++count;
            return;
        }
    }
    m_counts.emplace_back(name, 1);
}

QString NotImported::line() const
{
    if (m_counts.empty()) {
        return {};
    }
    QStringList parts;
    for (const auto& [name, count] : m_counts) {
        parts << QStringLiteral("%1 (%2)").arg(name).arg(count);
    }
    return QStringLiteral("Not imported: ") + parts.join(QStringLiteral(", "));
}
