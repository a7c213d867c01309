#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <utility>

// One address as the exchange formats carry it: values by the column names of Addresses, without its ID
// and its date stamps. Texts are QString, telephone numbers double, the card and gift flags bool, the
// birthday a QDate; a column that is absent or null has an invalid value. Columns are held in the order of
// AddressColumns::exchanged(), then ADBOOKID, so that a loop over many rows reaches them by index.
class AddressValues
{
public:
    static constexpr int kColumns = 28;

    // The index of COLUMN (exact spelling); -1 for a column that is not exchanged.
    static int indexOf(const QString& column);

    QVariant value(const QString& column) const;
    bool contains(const QString& column) const;
    // Sets COLUMN; an invalid value removes it. A column that is not exchanged is ignored.
    void insert(const QString& column, const QVariant& value);
    void remove(const QString& column) { insert(column, QVariant()); }
    // Adds LINES to the text of COLUMN, each on a line of its own.
    void appendLines(const QString& column, const QStringList& lines);

    const QVariant& at(int index) const { return m_values[size_t(index)]; }
    void set(int index, const QVariant& value) { m_values[size_t(index)] = value; }
    void set(int index, QVariant&& value) { m_values[size_t(index)] = std::move(value); }

private:
    std::array<QVariant, kColumns> m_values;
};

namespace AddressColumns {

// The columns an address travels with, in the order of the table.
const QStringList& exchanged();

// The telephone columns and the yes/no columns among them.
const QStringList& phones();
const QStringList& flags();

} // namespace AddressColumns

// A phone column keeps at most ten digits as a number, so only a telephone that number gives back unchanged
// is stored there: a national number of up to ten digits, or one with the country code +1 (or a leading 1
// before ten digits) by its ten national digits. Any other (another country code, more digits, a leading 0
// that a number drops, letters) is kept as the file writes it in a line of the comments.
namespace ExchangePhone {

// A telephone text of a file, read for a phone column.
struct Reading
{
    QVariant number;          // what a phone column stores; invalid when no column keeps the number unchanged
    QString extension;        // the digits after "ext", "x" or "#", if any
    QVariant extensionNumber; // what BUSPHNEEXT stores of them; invalid when it would change them
    bool hasDigits = false;   // false when the text holds no digit at all: it is no telephone number

    // Whether COLUMN of VALUES takes the number unchanged, its extension (if any) going to a free BUSPHNEEXT.
    bool fits(const QString& column, const AddressValues& values) const;
    // Stores the number in COLUMN and its extension in BUSPHNEEXT; only when it fits.
    void store(const QString& column, AddressValues& values) const;
};

Reading read(const QString& text);

// How a line of the comments names the kind of telephone COLUMN is for: "home", "work", "fax", "cell".
QString kindOf(const QString& column);
// The line of the comments that keeps TEXT, a telephone meant for COLUMN: "Phone (work): +49 30 1234567".
QString commentLine(const QString& column, const QString& text);
// The report's line for such a telephone of the address LABEL.
QString keptNote(const QString& label, const QString& column, const QString& text);

// The digits of a stored number, without a decimal part; empty for none.
QString digits(const QVariant& number);

} // namespace ExchangePhone

// A United States postal code with its four-digit extension, "97301-1234", is kept as ZIP and ZIPEXT.
namespace ExchangeZip {

// Puts CODE into ZIP and ZIPEXT of VALUES, split when it is a code with its extension.
void place(AddressValues& values, const QString& code);

} // namespace ExchangeZip

// Birthdays: "1970-01-31", "19700131", "1970-01-31T00:00:00Z", "01/31/1970" (United States), "31.01.1970".
namespace ExchangeDate {

QDate parse(const QString& text);

} // namespace ExchangeDate
