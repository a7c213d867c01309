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

// Telephone numbers are kept as the digits of a number, so the text of an exchange file gives up its
// punctuation and a leading "+" or "00" prefix stays only as digits.
namespace ExchangePhone {

// The number the digits of TEXT make; invalid when TEXT holds no digit, or more digits than a number
// keeps exactly (15). EXTENSION receives the digits after "ext", "x" or "#", if any.
QVariant parse(const QString& text, QString* extension = nullptr);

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
