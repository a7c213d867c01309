#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class DataSet;

// The lines the address list and the labels print for one selected address; a line whose first field is
// missing (a database NULL) is absent, an empty text is present and prints nothing visible.
struct PrintedAddress
{
    QString book;                    // trimmed; empty when missing
    std::optional<QString> name;     // "Last, First" trimmed, or the last name alone without a first name
    std::optional<QString> street;   // the first address line as stored
    std::optional<QString> cityLine; // "City,ST,Zip" with the parts that are present, no blanks
    std::optional<QString> phone;    // the home phone as "(555) 123-4567"
};

// Reads the current row of a selection made by addressStatement(), looking its columns up once.
class AddressReader
{
public:
    explicit AddressReader(const DataSet& rows);
    PrintedAddress current() const;

private:
    const DataSet& m_rows;
    int m_book;
    int m_last;
    int m_first;
    int m_street;
    int m_city;
    int m_state;
    int m_zip;
    int m_phone;
};

// "(", digits 1 to 3, ") ", digits 4 to 6, "-", digits 7 to 10 of NUMBER written in plain decimal digits; the
// groups take what digits there are, so seven digits give "(123) 456-7".
QString printedPhone(const QVariant& number);
