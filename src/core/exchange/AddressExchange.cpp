#include "core/exchange/AddressExchange.h"

#include "core/exchange/AddressTable.h"
#include "core/exchange/CsvMapping.h"
#include "core/exchange/CsvText.h"
#include "core/exchange/ExchangeFile.h"
#include "core/exchange/VCardReader.h"

#include <QFile>
#include <QFileInfo>

namespace AddressExchange {

namespace {

constexpr qsizetype kFlushBytes = 1024 * 1024;

// Opens the table and finds the book; an empty BOOK means every book. False with the report's error set.
bool openBook(AddressTable& table, QString& book, ExchangeReport& report, bool required)
{
    if (!table.isOpen()) {
        report.error = table.error();
        return false;
    }
    if (book.isEmpty() && !required) {
        return true;
    }
    book = table.bookNamed(book);
    if (book.isEmpty()) {
        report.error = table.error();
        return false;
    }
    return true;
}

QString nameOf(const AddressValues& values)
{
    return QStringList{values.value(QStringLiteral("FIRSTNAME")).toString(),
                       values.value(QStringLiteral("LASTNAME")).toString()}
        .join(u' ')
        .trimmed();
}

// The picture file an address names, when it can be embedded; a note otherwise.
QByteArray pictureOf(const AddressValues& values, QByteArray& kind, QStringList& notes)
{
    const QString path = values.value(QStringLiteral("PicturePath")).toString().trimmed();
    if (path.isEmpty()) {
        return {};
    }
    QFile file(path);
    if (QFileInfo(path).size() > kMaxPictureBytes) {
        notes << QStringLiteral("%1: the picture %2 is larger than %3 MB; left out.")
                     .arg(nameOf(values), path)
                     .arg(kMaxPictureBytes / (1024 * 1024));
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        notes << QStringLiteral("%1: the picture %2 cannot be read; left out.").arg(nameOf(values), path);
        return {};
    }
    const QByteArray bytes = file.readAll();
    kind = VCardMapping::pictureKind(bytes);
    if (kind.isEmpty()) {
        notes
            << QStringLiteral("%1: the picture %2 is no JPEG, PNG, GIF or bitmap; left out.").arg(nameOf(values), path);
        return {};
    }
    return bytes;
}

// Writes what each address gives, through a buffer, to PATH.
ExchangeReport exportAll(const QString& connectionText, QString book, const QString& path, const QByteArray& header,
                         const std::function<QByteArray(const AddressValues&, ExchangeReport&)>& render)
{
    AddressTable table(connectionText);
    ExchangeReport report;
    if (!openBook(table, book, report, false)) {
        return report;
    }
    report.error = ExchangeFile::writeWhole(path, [&](const ExchangeFile::Sink& sink) {
        QByteArray buffer = header;
        bool written = true;
        const bool read = table.forEach(book, [&](const AddressValues& values) {
            buffer += render(values, report);
            ++report.written;
            if (buffer.size() >= kFlushBytes) {
                written = sink(buffer);
                buffer.clear();
            }
            return written;
        });
        if (!read) {
            return table.error();
        }
        return written && sink(buffer) ? QString() : QStringLiteral("The file %1 cannot be written.").arg(path);
    });
    if (!report.ok()) {
        report.written = 0;
    }
    return report;
}

// Stores ADDRESSES in BOOK; the report ends with what the file held that no column took.
ExchangeReport store(const QString& connectionText, QString book, std::vector<ImportedAddress>& addresses,
                     ExchangeReport report, const NotImported& notImported)
{
    AddressTable table(connectionText);
    if (!openBook(table, book, report, true)) {
        return ExchangeReport::failure(report.error);
    }
    if (!table.insert(book, addresses, report.notes)) {
        return ExchangeReport::failure(table.error());
    }
    report.written = int(addresses.size());
    if (!notImported.isEmpty()) {
        report.notes << notImported.line();
    }
    return report;
}

} // namespace

ExchangeReport exportVCard(const QString& connectionText, const QString& book, const QString& path,
                           VCardMapping::Version version)
{
    return exportAll(connectionText, book, path, {}, [version](const AddressValues& values, ExchangeReport& report) {
        QByteArray kind;
        const QByteArray picture = pictureOf(values, kind, report.notes);
        return VCardMapping::toCard(values, version, picture, kind);
    });
}

ExchangeReport exportCsv(const QString& connectionText, const QString& book, const QString& path)
{
    return exportAll(connectionText, book, path, CsvText::line(CsvMapping::exportHeaders()),
                     [](const AddressValues& values, ExchangeReport&) {
                         return CsvText::line(
                             CsvMapping::exportFields(values.value(QStringLiteral("ADBOOKID")).toString(), values));
                     });
}

ExchangeReport importVCard(const QString& connectionText, const QString& book, const QString& path)
{
    QString error;
    const QByteArray bytes = ExchangeFile::readText(path, error);
    if (!error.isEmpty()) {
        return ExchangeReport::failure(error);
    }
    VCardReader reader;
    ExchangeReport report;
    std::vector<ImportedAddress> addresses;
    // Room for every card at once: growing a vector of many addresses would move them all time and again.
    addresses.reserve(size_t(bytes.count("BEGIN:VCARD")));
    NotImported notImported;
    int number = 0;
    // Each card becomes an address as soon as it is read; nothing is stored unless the whole file reads.
    const bool read = reader.readEach(bytes, [&](const VCard& card) {
        ImportedAddress address;
        QString why;
        if (VCardMapping::toAddress(card, ++number, address, why, report.notes, &notImported)) {
            addresses.push_back(std::move(address));
        } else {
            report.skipped << why;
        }
        return true;
    });
    if (!read) {
        return ExchangeReport::failure(QStringLiteral("The file %1 cannot be imported. %2").arg(path, reader.error()));
    }
    return store(connectionText, book, addresses, report, notImported);
}

ExchangeReport importCsv(const QString& connectionText, const QString& book, const QString& path,
                         const QStringList& chosenColumns)
{
    QString error;
    const QByteArray bytes = ExchangeFile::readText(path, error);
    if (!error.isEmpty()) {
        return ExchangeReport::failure(error);
    }
    const CsvText::Table table = CsvText::read(CsvText::decode(bytes));
    if (!table.error.isEmpty() || table.records.empty()) {
        return ExchangeReport::failure(
            QStringLiteral("The file %1 cannot be imported. %2")
                .arg(path, table.error.isEmpty() ? QStringLiteral("It holds no header row.") : table.error));
    }
    const QStringList headers = table.records.front().fields;
    const QStringList columns = chosenColumns.isEmpty() ? CsvMapping::columnsFor(headers) : chosenColumns;
    if (!columns.contains(QStringLiteral("LASTNAME")) && !columns.contains(QStringLiteral("FIRSTNAME"))) {
        return ExchangeReport::failure(QStringLiteral("The file %1 cannot be imported: no field of its header row (%2) "
                                                      "holds a first or last name.")
                                           .arg(path, headers.join(QStringLiteral(", ")).left(300)));
    }
    ExchangeReport report;
    NotImported notImported;
    std::vector<ImportedAddress> addresses;
    for (size_t index = 1; index < table.records.size(); ++index) {
        ImportedAddress address;
        QString why;
        if (CsvMapping::toAddress(table.records[index], headers, columns, address, why, report.notes, &notImported)) {
            addresses.push_back(std::move(address));
        } else {
            report.skipped << why;
        }
    }
    return store(connectionText, book, addresses, report, notImported);
}

CsvPreview previewCsv(const QString& path, int rows)
{
    CsvPreview preview;
    const QByteArray bytes = ExchangeFile::readText(path, preview.error);
    if (!preview.error.isEmpty()) {
        return preview;
    }
    const CsvText::Table table = CsvText::read(CsvText::decode(bytes));
    if (!table.error.isEmpty() || table.records.empty()) {
        preview.error =
            table.error.isEmpty() ? QStringLiteral("The file %1 holds no header row.").arg(path) : table.error;
        return preview;
    }
    preview.headers = table.records.front().fields;
    preview.columns = CsvMapping::columnsFor(preview.headers);
    for (size_t index = 1; index < table.records.size() && int(index) <= rows; ++index) {
        preview.rows.push_back(table.records[index].fields);
    }
    return preview;
}

} // namespace AddressExchange
