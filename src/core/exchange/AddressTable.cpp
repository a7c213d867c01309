/*
 * Stores addresses read from files in the Addresses table and reads them back for export, turning
 * stored values into the exchanged forms and back. An import calls begin(), which refuses a
 * damaged file, opens an immediate transaction and builds a Batch around one prepared insert. Each
 * add() saves any picture beside the database, binds every exchanged column and runs the insert,
 * then rewinds it for the next row. end() commits, or rolls back and deletes the pictures and the
 * folder that batch made. A failing add() ends the batch itself, and errors are kept in m_error.
 * KnownAddresses builds duplicate keys from the name plus the e-mail or the first phone.
 */
#include "core/exchange/AddressTable.h"

#include "core/state/Clock.h"
#include "core/storage/ColumnValue.h"
#include "core/storage/Database.h"
#include "core/storage/FileCheck.h"
#include "core/storage/Schema.h"

#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

const QString kTable = QStringLiteral("Addresses");
const QString kPictureFolder = QStringLiteral("Pictures");

QString quotedColumns(const QStringList& columns)
{
    // Gives the SQL column list, for example "LASTNAME", "FIRSTNAME" for the two names.
    return u'"' + columns.join(QStringLiteral("\", \"")) + u'"';
}

// A stored value as the exchanges hold it: numbers stay numbers, flags become bool, the birthday a date.
QVariant exchangedValue(const schema::Column& column, QVariant stored)
{
    // A null stays an invalid QVariant, so an export sees the field as empty.
    if (stored.isNull()) {
        return {};
    }
    switch (column.type) {
    case schema::ColumnType::YesNo:
        // Any nonzero stored integer reads as true.
        return stored.toLongLong() != 0;
    case schema::ColumnType::DateTime:
        // Only the first ten characters are read, so "1980-05-17 00:00:00" gives 17 May 1980; text
        // that is not ISO gives an invalid date.
        return QDate::fromString(stored.toString().left(10), Qt::ISODate);
    case schema::ColumnType::Double:
        return stored.toDouble();
    default:
        return stored;
    }
}

// The value COLUMN (held at INDEX) of ADDRESS takes in the table: a date and a number as they stand, anything else as
// the data layer stores it. A value the column cannot hold, or has to cut, is noted.
QVariant storedForm(const schema::Column& column, int index, const ImportedAddress& address, QStringList& notes)
{
    const QVariant& value = address.values.at(index);
    QString why;
    // The conversion itself does the cutting; why is set only when the value cannot be held at
    // all, and the column is then left empty.
    const QVariant stored = AddressStorage::stored(column.name, value, why);
    if (!why.isEmpty()) {
        notes << QStringLiteral("%1: %2 Left empty.").arg(address.label, why);
    } else if (column.type == schema::ColumnType::Text && value.toString().size() > column.length) {
        notes << QStringLiteral("%1: %2 \"%3\" was cut to %4 characters.")
                     .arg(address.label, column.name, value.toString().left(200))
                     .arg(column.length);
    }
    return stored;
}

// Binds the value COLUMN (held at INDEX) of ADDRESS takes in the table to parameter PARAMETER. Texts that fit
// (held in UTF8), numbers and flags, as they come from the files, are bound directly; anything else goes the long
// way.
void bindStored(SqlStatement& add, int parameter, const schema::Column& column, int index,
                const ImportedAddress& address, QByteArray& utf8, QStringList& notes)
{
    const QVariant& value = address.values.at(index);
    sqlite3_stmt* statement = add.handle();
    // An absent value binds NULL and is never noted.
    if (!value.isValid()) {
        sqlite3_bind_null(statement, parameter);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        // A Memo column takes any text; a Text column takes only text within its length, so a
        // longer text goes the long way and gets its cut note.
        const bool fits = column.type == schema::ColumnType::Memo ||
                          (column.type == schema::ColumnType::Text && text.size() <= column.length);
        if (fits) {
            // UTF8 is kept until the row is stored, so SQLite need not copy it.
            utf8 = text.toUtf8();
            // Each column has its own buffer in the batch, so one column's text is not overwritten
            // by the next column before the insert runs.
            sqlite3_bind_text(statement, parameter, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
            return;
        }
        break;
    }
    case QMetaType::Double:
        if (column.type == schema::ColumnType::Double) {
            // A double is bound as it is only into a Double column; into any other column it is
            // converted.
            sqlite3_bind_double(statement, parameter, value.toDouble());
            return;
        }
        break;
    case QMetaType::Bool:
        if (column.type == schema::ColumnType::YesNo) {
            sqlite3_bind_int64(statement, parameter, value.toBool() ? 1 : 0);
            return;
        }
        break;
    default:
        break;
    }
    // Dates, texts that are too long and values of the wrong type fall through to here, where the
    // conversion can note a problem.
    add.bind(parameter, storedForm(column, index, address, notes));
}

// A file name made of the person's name, safe on every file system.
QString pictureBaseName(const AddressValues& values)
{
    // Mary Smith gives "Smith_Mary"; with no names at all the result is "_".
    QString name = values.value(QStringLiteral("LASTNAME")).toString() + u'_' +
                   values.value(QStringLiteral("FIRSTNAME")).toString();
    QString safe;
    for (const QChar c : name) {
        // Anything outside ASCII letters and digits becomes '-', so "Müller" gives "M-ller" and
        // blanks become dashes.
        safe += (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'_' ? c : QChar(u'-');
    }
    return safe.left(40);
}

// TEXT of COLUMN as the table keeps and compares it.
QString comparedText(const AddressValues& values, const QString& column)
{
    // Cut to the column's length and lowercased, so two names that differ only past the cut, or
    // only in letter case, give the same key.
    const int length = schema::table(kTable)->column(column)->length;
    return values.value(column).toString().left(length).toLower();
}

QString firstPhone(const AddressValues& values)
{
    // Columns are tried in the order AddressColumns::phones() lists them, skipping the extension,
    // so the home phone wins when it is present.
    for (const QString& column : AddressColumns::phones()) {
        const QString digits = ExchangePhone::digits(values.value(column));
        if (column != u"BUSPHNEEXT" && !digits.isEmpty()) {
            return digits;
        }
    }
    return {};
}

// Why storing failed when the database file could not be written; empty for any other failure. A full disk fails
// whichever address comes first, so the message names the disk and not the address.
QString writeFailure(const DatabaseConnection& db)
{
    // Masking the extended code down to its low byte gives the primary SQLite code, so every kind
    // of I/O error counts as SQLITE_IOERR.
    const int code = sqlite3_extended_errcode(db.handle()) & 0xFF;
    if (code == SQLITE_FULL) {
        return QStringLiteral("The database %1 cannot be written: the disk is full. Nothing was imported; make room "
                              "on the disk and import again.")
            .arg(db.path());
    }
    if (code == SQLITE_IOERR) {
        return QStringLiteral("The database %1 cannot be written (%2). Nothing was imported.")
            .arg(db.path(), db.lastError());
    }
    return {};
}

} // namespace

namespace AddressStorage {

// The column must exist in the Addresses schema, because the lookup is dereferenced without a
// check.
QVariant exchanged(const QString& column, const QVariant& stored)
{
    return exchangedValue(*schema::table(kTable)->column(column), stored);
}

QVariant stored(const QString& column, const QVariant& value, QString& why)
{
    // An absent value stays null, and why is left untouched.
    if (!value.isValid()) {
        return {};
    }
    if (value.typeId() == QMetaType::QDate) {
        // Matches the form exchangedValue reads back through its first ten characters.
        return QString(value.toDate().toString(Qt::ISODate) + QStringLiteral(" 00:00:00"));
    }
    const schema::Column& kind = *schema::table(kTable)->column(column);
    // A double for a Double column is kept exactly as it is.
    if (value.typeId() == QMetaType::Double && kind.type == schema::ColumnType::Double) {
        return value;
    }
    // why is overwritten with the conversion's error, which is empty on success.
    const StoredValue result = toStored(kind, value);
    why = result.error;
    return result.value;
}

} // namespace AddressStorage

void KnownAddresses::add(const AddressValues& values)
{
    // Every key is stored, so a later address that matches either the e-mail key or the phone key
    // is known.
    for (const QString& key : keysOf(values)) {
        m_keys.insert(key);
    }
}

bool KnownAddresses::contains(const AddressValues& values) const
{
    const QStringList keys = keysOf(values);
    // One matching key is enough.
    return std::any_of(keys.begin(), keys.end(), [this](const QString& key) { return m_keys.contains(key); });
}

QStringList KnownAddresses::keysOf(const AddressValues& values)
{
    // A control character between the parts keeps "Ann" "Lee" apart from "AnnL" "ee".
    const QString name = comparedText(values, QStringLiteral("LASTNAME")) + u'\x1f' +
                         comparedText(values, QStringLiteral("FIRSTNAME")) + u'\x1f';
    const QString email = comparedText(values, QStringLiteral("ADEMAIL1"));
    const QString phone = firstPhone(values);
    QStringList keys;
    // The tag letters 'e' and 'p' keep an e-mail key apart from a phone key that has the same
    // text.
    if (!email.isEmpty()) {
        keys << name + u'e' + email;
    }
    if (!phone.isEmpty()) {
        keys << name + u'p' + phone;
    }
    // The bare name key is made only when there is neither an e-mail nor a phone. It never equals
    // a tagged key, so such an address matches only another address that has neither.
    if (keys.isEmpty()) {
        keys << name;
    }
    return keys;
}

AddressTable::AddressTable(const QString& connectionText)
{
    // open() may return null; isOpen() tests for that, and m_error then holds the reason.
    m_connection = DatabaseConnection::open(connectionText, m_error);
}

AddressTable::~AddressTable()
{
    // Rolls back a batch that was never ended; without a batch, end() returns at once.
    end(false);
}

bool AddressTable::fail(const QString& message)
{
    m_error = message;
    // Returns false so that callers can write "return fail(...)" or "ok || fail(...)".
    return false;
}

QString AddressTable::bookNamed(const QString& name)
{
    // ORDER BY with LIMIT 1 picks the same row every time if several rows match.
    SqlStatement find(*m_connection, QStringLiteral("SELECT AddrBookName FROM AddrBook WHERE AddrBookName = ? "
                                                    "ORDER BY AddrBookName LIMIT 1"));
    find.bind(1, name);
    // No row with no statement error means the book does not exist; otherwise the statement's own
    // error is reported.
    if (!find.nextRow()) {
        m_error =
            find.error().isEmpty() ? QStringLiteral("There is no address book named \"%1\".").arg(name) : find.error();
        return {};
    }
    return find.text(0);
}

bool AddressTable::forEach(const QString& book, const std::function<bool(const AddressValues&)>& visit)
{
    const schema::Table* table = schema::table(kTable);
    // ADBOOKID goes last, so each result index is the slot AddressValues keeps for that column.
    const QStringList columns = AddressColumns::exchanged() + QStringList{QStringLiteral("ADBOOKID")};
    // The WHERE clause, and its single parameter, are added only for a named book.
    SqlStatement rows(*m_connection, QStringLiteral("SELECT %1 FROM Addresses%2 ORDER BY ADBOOKID, LASTNAME, FIRSTNAME")
                                         .arg(quotedColumns(columns),
                                              book.isEmpty() ? QString() : QStringLiteral(" WHERE ADBOOKID = ?")));
    if (!book.isEmpty()) {
        rows.bind(1, book);
    }
    // Column kinds are looked up once, not for every row.
    std::vector<const schema::Column*> kinds;
    for (const QString& column : columns) {
        kinds.push_back(table->column(column));
    }
    // One AddressValues is reused for every row; each row sets every slot, so nothing carries over
    // from the row before.
    AddressValues values;
    while (rows.nextRow()) {
        for (int index = 0; index < columns.size(); ++index) {
            values.set(index, exchangedValue(*kinds[size_t(index)], rows.value(index)));
        }
        // A stop asked for by the visitor is not a failure, so it returns true.
        if (!visit(values)) {
            return true;
        }
    }
    // nextRow() is false both at the end and on error; only a statement error turns the result
    // false.
    return rows.error().isEmpty() || fail(rows.error());
}

QString AddressTable::savePicture(const ImportedAddress& address, QStringList& written, QString& madeFolder,
                                  QStringList& notes)
{
    // The "Pictures" folder sits in the database file's own directory.
    const QDir folder(QFileInfo(m_connection->path()).absoluteDir().filePath(kPictureFolder));
    if (!folder.exists()) {
        if (!QDir().mkpath(folder.path())) {
            notes << QStringLiteral("%1: the picture was dropped: the folder %2 cannot be made.")
                         .arg(address.label, folder.path());
            return {};
        }
        // Recorded only when this call made the folder, so a rollback never removes a folder that
        // was already there.
        madeFolder = folder.path();
    }
    const QString base = pictureBaseName(address.values);
    QString path = folder.filePath(QStringLiteral("%1.%2").arg(base, address.pictureSuffix));
    // If "Smith_Mary.jpg" is taken on disk or by this batch, "Smith_Mary-2.jpg", then "-3", and so
    // on are tried.
    for (int number = 2; QFileInfo::exists(path) || written.contains(path); ++number) {
        path = folder.filePath(QStringLiteral("%1-%2.%3").arg(base).arg(number).arg(address.pictureSuffix));
    }
    // A path longer than the PicturePath column can hold only drops the picture with a note; the
    // import goes on.
    const int room = schema::table(kTable)->column(QStringLiteral("PicturePath"))->length;
    if (path.size() > room) {
        notes << QStringLiteral("%1: the picture was dropped: its path %2 is longer than %3 characters.")
                     .arg(address.label, path)
                     .arg(room);
        return {};
    }
    // QSaveFile replaces the target only on commit(), so a failed write leaves no partial file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(address.picture) != address.picture.size() || !file.commit()) {
        // A write failure sets m_error instead of a note, and add() treats that as fatal for the
        // whole import.
        m_error = QStringLiteral("The picture %1 cannot be written: %2").arg(path, file.errorString());
        return {};
    }
    written << path;
    return path;
}

// The insert statement of a transaction begun, with what every row shares and the pictures saved so far.
struct AddressTable::Batch
{
    // One placeholder per column: the exchanged columns first, then ADBOOKID, DateCreated and
    // DateUpdated.
    Batch(DatabaseConnection& connection, const QString& book)
        : add(connection,
              QStringLiteral("INSERT INTO Addresses (%1) VALUES (%2)")
                  .arg(quotedColumns(allColumns()), QStringList(allColumns().size(), QStringLiteral("?")).join(u',')))
        , texts(size_t(AddressColumns::exchanged().size()))
    {
        const schema::Table* table = schema::table(kTable);
        for (const QString& column : AddressColumns::exchanged()) {
            kinds.push_back(table->column(column));
        }
        // The book and the dates are the same for every row; a rewind keeps them bound.
        const int columns = int(kinds.size());
        // The same moment is stamped as both the creation date and the update date of every row in
        // the import.
        const QString now = dateTimeText(Clock::now());
        add.bind(columns + 1, book);
        add.bind(columns + 2, now);
        add.bind(columns + 3, now);
    }

    static QStringList allColumns()
    {
        return AddressColumns::exchanged() +
               QStringList{QStringLiteral("ADBOOKID"), QStringLiteral("DateCreated"), QStringLiteral("DateUpdated")};
    }

    SqlStatement add;
    std::vector<const schema::Column*> kinds;
    std::vector<QByteArray> texts; // the row's texts, bound without a copy
    QStringList pictures;
    QString madeFolder; // the pictures' folder, when this transaction made it
};

bool AddressTable::begin(const QString& book)
{
    // Nothing is added to a file whose pages reading already finds damaged.
    if (const QString damage = FileCheck::damageOf(*m_connection); !damage.isEmpty()) {
        return fail(damage);
    }
    // IMMEDIATE takes SQLite's write lock at once, so a busy database fails here and not at the
    // first insert.
    const QString failure = m_connection->execute(QStringLiteral("BEGIN IMMEDIATE"));
    if (!failure.isEmpty()) {
        return fail(failure);
    }
    // A non-null m_batch is what add() relies on and what end() checks.
    m_batch = std::make_unique<Batch>(*m_connection, book);
    return true;
}

bool AddressTable::add(ImportedAddress& address, QStringList& notes)
{
    // begin() must have succeeded, because the batch is dereferenced without a check.
    Batch& batch = *m_batch;
    if (!address.picture.isEmpty()) {
        // The saved path, or an empty value when the picture was dropped with a note.
        address.values.insert(QStringLiteral("PicturePath"),
                              savePicture(address, batch.pictures, batch.madeFolder, notes));
        // Only a failed picture write sets m_error here; the batch is rolled back, its pictures
        // removed, before the failure is reported.
        if (!m_error.isEmpty()) {
            const QString failure = m_error;
            end(false);
            return fail(failure);
        }
    }
    // The column at index i is bound to parameter i+1; the book and date parameters keep their
    // bindings.
    for (int index = 0; index < int(batch.kinds.size()); ++index) {
        bindStored(batch.add, index + 1, *batch.kinds[size_t(index)], index, address, batch.texts[size_t(index)],
                   notes);
    }
    // A full disk or an I/O error is reported as a database failure instead of blaming this one
    // address.
    if (!batch.add.run()) {
        const QString written = writeFailure(*m_connection);
        const QString failure = written.isEmpty()
                                    ? QStringLiteral("%1 cannot be stored: %2").arg(address.label, batch.add.error())
                                    : written;
        end(false);
        return fail(failure);
    }
    // Readies the statement for the next address.
    batch.add.rewind();
    return true;
}

bool AddressTable::end(bool keep)
{
    // With no batch open, end() returns false and leaves m_error as it was.
    if (!m_batch) {
        return false;
    }
    // Copied because resetting the batch destroys them.
    const QStringList pictures = m_batch->pictures;
    const QString madeFolder = m_batch->madeFolder;
    m_batch.reset(); // the statement is finished before the transaction ends
    // end(false) skips the commit and goes straight to the rollback.
    QString failure = keep ? m_connection->execute(QStringLiteral("COMMIT")) : QString();
    if (keep && failure.isEmpty()) {
        return true;
    }
    // A failed commit caused by a full disk or an I/O error gets the fuller message.
    const QString written = failure.isEmpty() ? QString() : writeFailure(*m_connection);
    failure = written.isEmpty() ? failure : written;
    // Runs after end(false) and after a failed commit alike.
    m_connection->execute(QStringLiteral("ROLLBACK"));
    for (const QString& path : pictures) {
        QFile::remove(path);
    }
    if (!madeFolder.isEmpty()) {
        // rmdir removes only an empty directory, so files that were there before are never lost.
        QDir().rmdir(madeFolder);
    }
    // end(false) returns true; a failed commit returns false with error() set.
    return failure.isEmpty() || fail(failure);
}
