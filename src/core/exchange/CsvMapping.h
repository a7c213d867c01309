#pragma once

#include "core/exchange/AddressTable.h"
#include "core/exchange/CsvText.h"
#include "core/exchange/ExchangeReport.h"

#include <QStringList>

#include <vector>

// Which column of Addresses each field of a CSV file fills, found from the header row: our own column
// names, and the names common address books write ("First Name", "Family Name", "E-mail Address",
// "Mobile Phone", "Home Street", "Address 1 - City", "Phone 1 - Value" with its "Phone 1 - Type", ...).
namespace CsvMapping {

// The column each header fills; empty where a header is not used. A typed field ("Phone 1 - Value")
// maps to "*PHONE" and takes its column from its type field in each row.
QStringList columnsFor(const QStringList& headers);

// The header row of an export and the fields of one address under it.
QStringList exportHeaders();
QStringList exportFields(const QString& book, const AddressValues& values);

// The header row of a file mapped as COLUMNS, with what each row's mapping needs of it found once for the file, so
// that a row costs time in proportion to its fields however many typed fields the header holds.
struct Fields
{
    Fields(const QStringList& headers, const QStringList& columns);

    QStringList headers;
    QStringList columns;
    std::vector<qsizetype> typeField; // per header: where the type field of a typed field is; -1 for none
    std::vector<bool> typeOfMapped;   // per header: it is the type field of a typed field the columns map
};

// The address that RECORD makes under FIELDS; false with WHY when it makes none. A telephone that its column would
// change is kept in the comments; the fields with a value that no column takes are counted in NOTIMPORTED by their
// header.
bool toAddress(const CsvText::Record& record, const Fields& fields, ImportedAddress& address, QString& why,
               QStringList& notes, NotImported* notImported = nullptr);

} // namespace CsvMapping
