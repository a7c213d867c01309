#pragma once

#include "core/exchange/ExchangeFile.h"
#include "core/exchange/ExchangeReport.h"
#include "core/exchange/VCardMapping.h"

#include <QString>
#include <QStringList>

#include <vector>

// Addresses to and from vCard and CSV files: what the File menu's Import and Export and the command line
// both call. Each import is one transaction: a file that cannot be read changes nothing.
namespace AddressExchange {

// Writes the addresses of BOOK (every book when BOOK is empty) to PATH, replacing it whole.
// PROGRESS, when given, is told how far each import or export has come and can stop it (see ExchangeFile::Progress).
ExchangeReport exportVCard(const QString& connectionText, const QString& book, const QString& path,
                           VCardMapping::Version version, const ExchangeFile::Progress& progress = {});
ExchangeReport exportCsv(const QString& connectionText, const QString& book, const QString& path,
                         const ExchangeFile::Progress& progress = {});

// What an import does with a card or row whose address the book already holds (see KnownAddresses).
enum class Duplicates { Add, Skip };

// Adds the cards or rows of PATH to BOOK, which must exist, reading, mapping and storing a card or row at a time,
// with BLOCKBYTES of the file read at a time. Skipped duplicates are named in the report's "already" lines.
ExchangeReport importVCard(const QString& connectionText, const QString& book, const QString& path,
                           Duplicates duplicates = Duplicates::Add, const ExchangeFile::Progress& progress = {},
                           qint64 blockBytes = ExchangeFile::kBlockBytes);
// COLUMNS, when given, overrides the mapping found from the header row (one entry per header).
ExchangeReport importCsv(const QString& connectionText, const QString& book, const QString& path,
                         Duplicates duplicates = Duplicates::Add, const QStringList& columns = {},
                         const ExchangeFile::Progress& progress = {}, qint64 blockBytes = ExchangeFile::kBlockBytes);

// The first rows of a CSV file and how its headers would be mapped, shown before an import.
struct CsvPreview
{
    QString error;
    QStringList headers;
    QStringList columns; // CsvMapping::columnsFor(headers)
    std::vector<QStringList> rows;
};
CsvPreview previewCsv(const QString& path, int rows = 5);

// Pictures larger than this are left out of an export, so that the file stays readable.
constexpr qsizetype kMaxPictureBytes = 7 * 1024 * 1024;

} // namespace AddressExchange
