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

// Writes what each address gives to PATH a block at a time, as the addresses are read.
ExchangeReport exportAll(const QString& connectionText, QString book, const QString& path, const QByteArray& header,
                         const std::function<QByteArray(const AddressValues&, ExchangeReport&)>& render,
                         const ExchangeFile::Progress& progress)
{
    AddressTable table(connectionText);
    ExchangeReport report;
    if (!openBook(table, book, report, false)) {
        return report;
    }
    report.error = ExchangeFile::writeWhole(path, [&](const ExchangeFile::Sink& sink) {
        ExchangeFile::BlockWriter writer(sink);
        bool written = writer.write(header);
        bool cancelled = false;
        const bool read = table.forEach(book, [&](const AddressValues& values) {
            cancelled = progress && !progress(-1);
            if (cancelled) {
                return false;
            }
            written = writer.write(render(values, report));
            ++report.written;
            return written;
        });
        if (cancelled) {
            return ExchangeFile::exportCancelled(path);
        }
        if (!read) {
            return table.error();
        }
        return written && writer.finish() ? QString() : QStringLiteral("The file %1 cannot be written.").arg(path);
    });
    if (!report.ok()) {
        report.written = 0;
    }
    return report;
}

// Gathers the addresses BOOK holds. False with the table's error.
bool gatherKnown(AddressTable& table, const QString& book, KnownAddresses& known)
{
    return table.forEach(book, [&known](const AddressValues& values) {
        known.add(values);
        return true;
    });
}

// Opens BOOK for an import and begins its one transaction, with the addresses it holds when duplicates are skipped.
// False with the report's error set.
bool beginImport(AddressTable& table, QString& book, KnownAddresses* known, ExchangeReport& report)
{
    if (!openBook(table, book, report, true)) {
        return false;
    }
    if ((known && !gatherKnown(table, book, *known)) || !table.begin(book)) {
        report.error = table.error();
        return false;
    }
    return true;
}

// Stores ADDRESS, or names it in the report when KNOWN holds it already. False with the table's error.
bool addImported(AddressTable& table, ImportedAddress& address, const KnownAddresses* known, ExchangeReport& report)
{
    if (known && known->contains(address.values)) {
        report.already << address.label;
        return true;
    }
    if (!table.add(address, report.notes)) {
        return false;
    }
    ++report.written;
    return true;
}

// Keeps what an import stored; the report ends with what the file held that no column took.
ExchangeReport finishImport(AddressTable& table, ExchangeReport report, const NotImported& notImported)
{
    if (!table.end(true)) {
        return ExchangeReport::failure(table.error());
    }
    if (!notImported.isEmpty()) {
        report.notes << notImported.line();
    }
    return report;
}

// Why a CSV file stopped before its end: what the reader or the file says; empty when it was read whole.
QString whyUnread(const CsvText::Reader& reader, const ExchangeFile::TextFile& file)
{
    return reader.error().isEmpty() || file.cancelled() ? file.error() : reader.error();
}

// The failure of an import that stopped reading FILE for WHY; a cancelled one says only that.
ExchangeReport unreadFailure(const ExchangeFile::TextFile& file, const QString& why)
{
    return ExchangeReport::failure(
        file.cancelled() ? file.error()
                         : QStringLiteral("The file %1 cannot be imported. %2").arg(file.fileName(), why));
}

// The header row of a CSV file and the columns it fills; false with ERROR when the file cannot be imported.
bool readHeader(CsvText::Reader& reader, const ExchangeFile::TextFile& file, const QStringList& chosenColumns,
                CsvText::Record& header, QStringList& columns, QString& error)
{
    const QString path = file.fileName();
    if (!reader.next(header)) {
        const QString unread = whyUnread(reader, file);
        const QString why = unread.isEmpty() ? QStringLiteral("It holds no header row.") : unread;
        error = unreadFailure(file, why).error;
        return false;
    }
    columns = chosenColumns.isEmpty() ? CsvMapping::columnsFor(header.fields) : chosenColumns;
    if (!columns.contains(QStringLiteral("LASTNAME")) && !columns.contains(QStringLiteral("FIRSTNAME"))) {
        error = QStringLiteral("The file %1 cannot be imported: no field of its header row (%2) holds a first or last "
                               "name.")
                    .arg(path, header.fields.join(QStringLiteral(", ")).left(300));
        return false;
    }
    return true;
}

} // namespace

ExchangeReport exportVCard(const QString& connectionText, const QString& book, const QString& path,
                           VCardMapping::Version version, const ExchangeFile::Progress& progress)
{
    return exportAll(
        connectionText, book, path, {},
        [version](const AddressValues& values, ExchangeReport& report) {
            QByteArray kind;
            const QByteArray picture = pictureOf(values, kind, report.notes);
            return VCardMapping::toCard(values, version, picture, kind);
        },
        progress);
}

ExchangeReport exportCsv(const QString& connectionText, const QString& book, const QString& path,
                         const ExchangeFile::Progress& progress)
{
    return exportAll(
        connectionText, book, path, CsvText::line(CsvMapping::exportHeaders()),
        [](const AddressValues& values, ExchangeReport&) {
            return CsvText::line(CsvMapping::exportFields(values.value(QStringLiteral("ADBOOKID")).toString(), values));
        },
        progress);
}

namespace {

// Each card is mapped and stored as soon as it is read, so that memory stays small whatever the file's size; the
// one transaction is taken back when a later part of the file cannot be read.
ExchangeReport readVCard(const QString& connectionText, const QString& book, const QString& path, Duplicates duplicates,
                         const ExchangeFile::Progress& progress, qint64 blockBytes)
{
    ExchangeFile::TextFile file(blockBytes);
    file.watch(progress, 2);
    const QString error = file.open(path);
    if (!error.isEmpty()) {
        return ExchangeReport::failure(error);
    }
    AddressTable table(connectionText);
    ExchangeReport report;
    QString target = book;
    KnownAddresses gathered;
    KnownAddresses* const known = duplicates == Duplicates::Skip ? &gathered : nullptr;
    if (!beginImport(table, target, known, report)) {
        return ExchangeReport::failure(report.error);
    }
    VCardReader reader;
    NotImported notImported;
    int number = 0;
    bool stored = true;
    const auto take = [&](const VCard& card) {
        if (!file.goOn()) {
            return false;
        }
        ImportedAddress address;
        QString why;
        if (!VCardMapping::toAddress(card, ++number, address, why, report.notes, &notImported)) {
            report.skipped << why;
            return true;
        }
        stored = addImported(table, address, known, report);
        return stored;
    };
    const bool read = reader.readEach([&file] { return file.nextBytes(); }, take);
    if (!stored) {
        return ExchangeReport::failure(table.error());
    }
    const QString unread = file.error().isEmpty() ? reader.error() : file.error();
    if (!read || !unread.isEmpty()) {
        return unreadFailure(file, unread);
    }
    return finishImport(table, report, notImported);
}

// Each row is mapped and stored as soon as it is read, so that memory stays small whatever the file's size; the
// one transaction is taken back when a later part of the file cannot be read.
ExchangeReport readCsv(const QString& connectionText, const QString& book, const QString& path, Duplicates duplicates,
                       const QStringList& chosenColumns, const ExchangeFile::Progress& progress, qint64 blockBytes)
{
    ExchangeFile::TextFile file(blockBytes);
    file.watch(progress, 2);
    QString error = file.open(path);
    if (!error.isEmpty()) {
        return ExchangeReport::failure(error);
    }
    CsvText::Reader reader([&file] { return file.next(); });
    CsvText::Record header;
    QStringList columns;
    if (!readHeader(reader, file, chosenColumns, header, columns, error)) {
        return ExchangeReport::failure(error);
    }
    AddressTable table(connectionText);
    ExchangeReport report;
    QString target = book;
    KnownAddresses gathered;
    KnownAddresses* const known = duplicates == Duplicates::Skip ? &gathered : nullptr;
    if (!beginImport(table, target, known, report)) {
        return ExchangeReport::failure(report.error);
    }
    const CsvMapping::Fields fields(header.fields, columns);
    NotImported notImported;
    CsvText::Record record;
    while (file.goOn() && reader.next(record)) {
        ImportedAddress address;
        QString why;
        if (!CsvMapping::toAddress(record, fields, address, why, report.notes, &notImported)) {
            report.skipped << why;
        } else if (!addImported(table, address, known, report)) {
            return ExchangeReport::failure(table.error());
        }
    }
    const QString unread = whyUnread(reader, file);
    if (!unread.isEmpty()) {
        return unreadFailure(file, unread);
    }
    return finishImport(table, report, notImported);
}

} // namespace

ExchangeReport importVCard(const QString& connectionText, const QString& book, const QString& path,
                           Duplicates duplicates, const ExchangeFile::Progress& progress, qint64 blockBytes)
{
    return ExchangeReport::withinMemory(
        path, [&] { return readVCard(connectionText, book, path, duplicates, progress, blockBytes); });
}

ExchangeReport importCsv(const QString& connectionText, const QString& book, const QString& path, Duplicates duplicates,
                         const QStringList& chosenColumns, const ExchangeFile::Progress& progress, qint64 blockBytes)
{
    return ExchangeReport::withinMemory(
        path, [&] { return readCsv(connectionText, book, path, duplicates, chosenColumns, progress, blockBytes); });
}

// Only the rows shown are kept, so that choosing a large file costs no more memory than importing it.
CsvPreview previewCsv(const QString& path, int rows)
{
    CsvPreview preview;
    ExchangeFile::TextFile file;
    preview.error = file.open(path);
    if (!preview.error.isEmpty()) {
        return preview;
    }
    CsvText::Reader reader([&file] { return file.next(); });
    CsvText::Record record;
    if (!reader.next(record)) {
        const QString unread = whyUnread(reader, file);
        preview.error = unread.isEmpty() ? QStringLiteral("The file %1 holds no header row.").arg(path) : unread;
        return preview;
    }
    preview.headers = record.fields;
    preview.columns = CsvMapping::columnsFor(preview.headers);
    while (int(preview.rows.size()) < rows && reader.next(record)) {
        preview.rows.push_back(record.fields);
    }
    return preview;
}

} // namespace AddressExchange
