/*
 * Turns a report into text for a person and counts the names a file held that no column took.
 * NotImported keeps its counts in a vector in first-met order, with a hash from each name to its
 * index in that vector, so add() finds an existing count without a scan.
 */
#include "core/exchange/ExchangeReport.h"

#include <new>

QString ExchangeReport::summary() const
{
    // A failed report shows only its error, whatever its lists hold.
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
    // Notes come last, with no heading of their own, indented like the items above them.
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
    const auto known = m_places.constFind(name);
    // A new name's place is the vector's size before the push, which keeps the hash and the vector
    // in step: adding ORG, URL, ORG gives ORG at 0 with 2 and URL at 1 with 1.
    if (known != m_places.cend()) {
        ++m_counts[*known].second;
        return;
    }
    m_places.insert(name, m_counts.size());
    m_counts.emplace_back(name, 1);
}

NotImported NotImported::without(const QStringList& names) const
{
    NotImported kept;
    for (const auto& [name, count] : m_counts) {
        if (!names.contains(name)) {
            // Places are counted anew in the kept vector, since leaving names out shifts the ones
            // after them.
            kept.m_places.insert(name, kept.m_counts.size());
            kept.m_counts.emplace_back(name, count);
        }
    }
    return kept;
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

ExchangeReport ExchangeReport::withinMemory(const QString& path, const std::function<ExchangeReport()>& import)
{
    try {
        // Only bad_alloc is turned into a report; any other exception passes on.
        return import();
    } catch (const std::bad_alloc&) {
        return failure(QStringLiteral("The file %1 cannot be imported: there is not enough memory. Nothing was "
                                      "imported; close other programs or split the file and try again.")
                           .arg(path));
    }
}
