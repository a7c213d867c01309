#pragma once

#include "core/exchange/AddressTable.h"
#include "core/exchange/CsvText.h"
#include "core/exchange/ExchangeReport.h"

#include <QStringList>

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

// The address that RECORD makes under HEADERS mapped as COLUMNS; false with WHY when it makes none. A telephone
// that its column would change is kept in the comments; the fields with a value that no column takes are
// counted in NOTIMPORTED by their header.
bool toAddress(const CsvText::Record& record, const QStringList& headers, const QStringList& columns,
               ImportedAddress& address, QString& why, QStringList& notes, NotImported* notImported = nullptr);

} // namespace CsvMapping
