/*
 * Turns the current row of an address selection into its printed lines: the constructor finds each
 * column's index once, current() reads them afresh on every call, a database NULL in a line's
 * first field leaves that line unset, and printedPhone() formats the stored phone.
 */
#include "core/printing/PrintedAddress.h"

#include "core/storage/DataSet.h"

#include <cmath>

AddressReader::AddressReader(const DataSet& rows)
    : m_rows(rows)
    , m_book(rows.columnIndex(QStringLiteral("ADBOOKID")))
    , m_last(rows.columnIndex(QStringLiteral("LASTNAME")))
    , m_first(rows.columnIndex(QStringLiteral("FIRSTNAME")))
    , m_street(rows.columnIndex(QStringLiteral("ADDRESS1")))
    , m_city(rows.columnIndex(QStringLiteral("CITY")))
    , m_state(rows.columnIndex(QStringLiteral("STATE")))
    , m_zip(rows.columnIndex(QStringLiteral("ZIP")))
    , m_phone(rows.columnIndex(QStringLiteral("HOMEPHONE")))
{
}

PrintedAddress AddressReader::current() const
{
    PrintedAddress address;
    // A NULL book reads as the empty text.
    address.book = m_rows.value(m_book).toString().trimmed();
    if (const QVariant last = m_rows.value(m_last); !last.isNull()) {
        const QVariant first = m_rows.value(m_first);
        // " Smith " and " Ann " give "Smith, Ann"; only the name parts are trimmed, the street and
        // city are not.
        address.name = first.isNull() ? last.toString().trimmed()
                                      : last.toString().trimmed() + QStringLiteral(", ") + first.toString().trimmed();
    }
    if (const QVariant street = m_rows.value(m_street); !street.isNull()) {
        address.street = street.toString();
    }
    if (const QVariant city = m_rows.value(m_city); !city.isNull()) {
        QString line = city.toString();
        // State and zip each add a comma with no blank when not NULL: Reno, NULL, 89501 gives
        // "Reno,89501".
        for (const int part : {m_state, m_zip}) {
            if (const QVariant value = m_rows.value(part); !value.isNull()) {
                line += u',' + value.toString();
            }
        }
        address.cityLine = line;
    }
    if (const QVariant phone = m_rows.value(m_phone); !phone.isNull()) {
        address.phone = printedPhone(phone);
    }
    return address;
}

QString printedPhone(const QVariant& number)
{
    const double value = number.toDouble();
    // A whole number such as 5551234567 held as a double prints its plain digits, without exponent
    // or decimals; a fractional value keeps the variant's own text.
    const QString digits = std::trunc(value) == value ? QString::number(value, 'f', 0) : number.toString();
    return u'(' + digits.mid(0, 3) + QStringLiteral(") ") + digits.mid(3, 3) + u'-' + digits.mid(6, 4);
}
