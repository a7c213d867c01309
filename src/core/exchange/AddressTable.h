#pragma once

#include "core/exchange/AddressValues.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DatabaseConnection;

// An address read from a file and ready to be stored, with the picture that came with it.
struct ImportedAddress
{
    AddressValues values;
    QByteArray picture;    // the picture's bytes, saved beside the database; empty for none
    QString pictureSuffix; // "jpg", "png", ...
    QString label;         // how the report names it ("card 3 (Mary Smith)")
};

// The addresses a book holds, by what tells a person apart, so that an import can leave out what it would only
// add again. An address is known when one has the same last and first name and the same first e-mail or the same
// first phone number (the first phone column that holds one); one with neither matches one with neither. Values
// are compared as the table stores them: texts cut to their column and without regard to letter case.
class KnownAddresses
{
public:
    void add(const AddressValues& values);
    bool contains(const AddressValues& values) const;

private:
    static QStringList keysOf(const AddressValues& values);

    QSet<QString> m_keys;
};

// How an exchanged value of an Addresses column and the value the table stores pass into each other.
namespace AddressStorage {

// The stored value STORED of COLUMN as the exchanges hold it: numbers stay numbers, flags become bool, the
// birthday a date; null is an invalid value.
QVariant exchanged(const QString& column, const QVariant& stored);
// VALUE of COLUMN as the table stores it: a text cut to the column, a date as its text; a value the column cannot
// hold is null, with WHY set.
QVariant stored(const QString& column, const QVariant& value, QString& why);

} // namespace AddressStorage

// The Addresses table as the exchanges read and fill it.
class AddressTable
{
public:
    // Opens the database the connection text names; on failure isOpen() is false and error() tells why.
    explicit AddressTable(const QString& connectionText);
    ~AddressTable();

    bool isOpen() const { return m_connection != nullptr; }
    QString error() const { return m_error; }

    // The book's name as stored (letter case of the stored row); empty, with error() set, when no book has it.
    QString bookNamed(const QString& name);

    // Hands every address of BOOK (all books when BOOK is empty) to VISIT, in the order of book, last name
    // and first name, with its book as ADBOOKID. VISIT returns false to stop. False with error() set when
    // reading fails.
    bool forEach(const QString& book, const std::function<bool(const AddressValues&)>& visit);

    // Stores addresses in BOOK one at a time in one transaction, so that an import need not hold them all, stamping
    // both dates with now and saving each picture in the "Pictures" folder beside the database. begin() starts the
    // transaction, add() stores one address, end(true) keeps them all. Everything or nothing: end(false), a failure
    // of add(), or the table's end before end(true) takes back every row and picture, and error() tells why. Values
    // a column cannot hold are left empty and noted.
    bool begin(const QString& book);
    bool add(ImportedAddress& address, QStringList& notes);
    bool end(bool keep);

private:
    struct Batch;

    bool fail(const QString& message);
    QString savePicture(const ImportedAddress& address, QStringList& written, QString& madeFolder, QStringList& notes);

    std::shared_ptr<DatabaseConnection> m_connection;
    std::unique_ptr<Batch> m_batch; // while begin() has started a transaction
    QString m_error;
};
