#pragma once

#include "core/exchange/AddressValues.h"

#include <QByteArray>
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

    // Stores ADDRESSES in BOOK in one transaction, stamping both dates with now and saving each picture
    // in the "Pictures" folder beside the database. Everything or nothing: on failure no row is added, no
    // picture stays on disk, and error() tells why. Values a column cannot hold are left empty and noted.
    bool insert(const QString& book, std::vector<ImportedAddress>& addresses, QStringList& notes);

private:
    bool fail(const QString& message);
    QString savePicture(const ImportedAddress& address, QStringList& written, QStringList& notes);

    std::shared_ptr<DatabaseConnection> m_connection;
    QString m_error;
};
