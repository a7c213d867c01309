#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// What an export or an import did: whether it succeeded (and if not, why, with nothing written), how many
// addresses or entries it wrote, the items it left out and the values it changed or dropped on the way.
struct ExchangeReport
{
    QString error;       // empty on success
    int written = 0;     // addresses or entries written to the file or the database
    QStringList skipped; // one line per item left out, saying which and why
    QStringList notes;   // one line per value adjusted or dropped in an item that was written
    QStringList already; // one line per address left out because the book already holds it

    bool ok() const { return error.isEmpty(); }
    // A few lines for a person: the outcome, then the skipped items and the notes.
    QString summary() const;

    static ExchangeReport failure(const QString& message);
    // What IMPORT of PATH reports, or a failure that says memory ran out: everything IMPORT holds (its transaction
    // first) is given back as the exception passes, so that nothing of the file is stored.
    static ExchangeReport withinMemory(const QString& path, const std::function<ExchangeReport()>& import);
};

// What a file holds that no column takes (a vCard property, a CSV field), counted by name in the order first
// met, for one line of a report.
class NotImported
{
public:
    void add(const QString& name);
    bool isEmpty() const { return m_counts.empty(); }
    // The same counts without those of NAMES.
    NotImported without(const QStringList& names) const;
    // "Not imported: ORG (3), URL (2)"; empty when everything was taken.
    QString line() const;

private:
    std::vector<std::pair<QString, int>> m_counts;
    QHash<QString, size_t> m_places; // where each name is counted, so that a file with many names is counted quickly
};
