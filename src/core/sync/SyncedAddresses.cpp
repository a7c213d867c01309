/*
 * Carries addresses between rows of the Addresses table and the server's vCards. Rows are read and
 * written through AddressRecords, and cards are read with VCardReader and mapped with
 * VCardMapping. Both directions meet in SyncValues holding only the exchanged columns, so a stored
 * row and a parsed card compare field by field. compose rebuilds a card from the values and adds
 * what the last agreed card held that no column takes.
 */
#include "core/sync/SyncedAddresses.h"

#include "core/exchange/AddressTable.h"
#include "core/exchange/AddressValues.h"
#include "core/exchange/VCardMapping.h"
#include "core/exchange/VCardReader.h"
#include "core/state/Clock.h"
#include "core/sync/AddressRecords.h"

namespace {

// The column holding an address's book name, which read compares with LOCAL regardless of case.
const QString kBook = QStringLiteral("ADBOOKID");
// compose cuts this closing line off the mapped card, appends lines after it, then puts it back.
const QByteArray kEnd = "END:VCARD\r\n";

// Every exchanged column gets a key, even one the address lacks, so two value sets built here
// always have the same keys.
SyncValues syncValuesOf(const AddressValues& address)
{
    SyncValues values;
    for (const QString& column : AddressColumns::exchanged()) {
        values.insert(column, address.value(column));
    }
    return values;
}

AddressValues addressOf(const SyncValues& values)
{
    AddressValues address;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        address.insert(it.key(), it.value());
    }
    return address;
}

} // namespace

SyncedAddresses::SyncedAddresses(DatabaseConnection& db, bool vcard4)
    : m_db(db)
    , m_vcard4(vcard4)
{
}

const QStringList& SyncedAddresses::fields() const
{
    return AddressColumns::exchanged();
}

std::vector<qint64> SyncedAddresses::idsIn(const QString& local, QString& error)
{
    return AddressRecords::idsIn(m_db, local, error);
}

// EXISTS is false both for a missing row and for a row in another book, and VALUES is then
// emptied; neither case is a failure, as only a non-empty ERROR makes this return false.
bool SyncedAddresses::read(qint64 id, const QString& local, SyncValues& values, bool& exists, QString& error)
{
    AddressValues address;
    exists = AddressRecords::read(m_db, id, address, error) &&
             address.value(kBook).toString().compare(local, Qt::CaseInsensitive) == 0;
    values = exists ? syncValuesOf(address) : SyncValues();
    return error.isEmpty();
}

qint64 SyncedAddresses::insert(const QString& local, const SyncValues& values, QStringList& notes, QString& error)
{
    return AddressRecords::insert(m_db, local, addressOf(values), notes, error);
}

bool SyncedAddresses::update(qint64 id, const SyncValues& values, QStringList& notes, QString& error)
{
    return AddressRecords::update(m_db, id, addressOf(values), notes, error);
}

bool SyncedAddresses::remove(qint64 id, QString& error)
{
    return AddressRecords::remove(m_db, id, error);
}

// Exactly one card is accepted; none, several, or a card the mapping refuses give false. VALUES
// pass through asStored so that they match what the row reads back once saved.
bool SyncedAddresses::parse(const QByteArray& text, SyncValues& values, QString& why, QString& kept)
{
    VCardReader reader;
    const std::vector<VCard> cards = reader.read(text);
    ImportedAddress imported;
    why = cards.size() == 1 ? QString() : reader.error();
    QStringList notes;
    NotImported untaken;
    if (cards.size() != 1 || !VCardMapping::toAddress(cards.front(), 1, imported, why, notes, &untaken)) {
        // Falls back to a fixed reason when neither the reader nor the mapping gave one.
        why = why.isEmpty() ? QStringLiteral("it holds no single card.") : why;
        return false;
    }
    values = syncValuesOf(AddressRecords::asStored(imported.values));
    // What names a card to programs, not to people, goes unsaid.
    const NotImported told = untaken.without({QStringLiteral("UID"), QStringLiteral("PRODID"), QStringLiteral("REV")});
    kept = told.isEmpty() ? QString() : told.line() + QStringLiteral("; kept on the server's card.");
    return true;
}

// With a base that reads as one card, its untaken lines follow the mapped ones; with an empty or
// unreadable base, a new UID line is written instead.
QByteArray SyncedAddresses::compose(const SyncValues& values, const QByteArray& baseText, const QString& uid)
{
    const auto version = m_vcard4 ? VCardMapping::Version::V40 : VCardMapping::Version::V30;
    QByteArray card = VCardMapping::toCard(addressOf(values), version);
    card.chop(kEnd.size());
    VCardReader reader;
    const std::vector<VCard> base = baseText.isEmpty() ? std::vector<VCard>{} : reader.read(baseText);
    if (base.size() == 1) {
        card += VCardMapping::untakenLines(base.front());
    } else {
        card += "UID:" + uid.toUtf8() + "\r\n";
    }
    return card + kEnd;
}

// The local values with a note, stamped with the current time and the fields changed on both
// sides, appended to COMMENTS.
SyncValues SyncedAddresses::conflictCopy(const SyncValues& local, const QStringList& fields)
{
    AddressValues copy = addressOf(local);
    copy.appendLines(QStringLiteral("COMMENTS"),
                     {QStringLiteral("Kept by the sync on %1: this address was changed here and on the server "
                                     "(%2); the server's values are in the other address.")
                          .arg(Clock::now().toString(Qt::ISODate), fields.join(QStringLiteral(", ")))});
    return syncValuesOf(copy);
}

// For "Ann" and "Smith" this gives "\"Ann Smith\""; trimming means a missing first name leaves no
// leading space, and two empty names give "\"\"".
QString SyncedAddresses::label(const SyncValues& values) const
{
    const QString name = QString(values.value(QStringLiteral("FIRSTNAME")).toString() + u' ' +
                                 values.value(QStringLiteral("LASTNAME")).toString())
                             .trimmed();
    return QStringLiteral("\"%1\"").arg(name);
}
