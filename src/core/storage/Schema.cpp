/*
 * Holds the program's fixed description of its tables and turns it into the SQL that lays down a
 * new file. makeTables lists each table's columns through small helpers that pair a name with a
 * ColumnType. tables() builds that list once, on the first call, into a function-local static, so
 * the pointers that table() and Table::column() hand out stay valid for the rest of the run.
 * createStatements walks the same list, maps each type to an SQLite column type through sqlType,
 * and writes the version last.
 */
#include "core/storage/Schema.h"

namespace schema {

namespace {

// The tables as the file lays them down, a column to a call, kept as laid out by hand.
// clang-format off
Column text(const char* name, int length) { return {QString::fromLatin1(name), ColumnType::Text, length}; }
Column memo(const char* name) { return {QString::fromLatin1(name), ColumnType::Memo}; }
Column dateTime(const char* name) { return {QString::fromLatin1(name), ColumnType::DateTime}; }
Column number(const char* name) { return {QString::fromLatin1(name), ColumnType::Double}; }
Column yesNo(const char* name) { return {QString::fromLatin1(name), ColumnType::YesNo}; }
Column integer(const char* name) { return {QString::fromLatin1(name), ColumnType::Integer}; }
// Every table in makeTables opens with this column, named ID; as INTEGER PRIMARY KEY it is also
// the row's rowid.
Column id() { return {QStringLiteral("ID"), ColumnType::AutoNumber}; }

// Each entry gives the table's name, its columns in the order they are created, and its indexes,
// each index a list of column names in sort order; those names are passed into the SQL as written,
// with no check against the columns.
std::vector<Table> makeTables()
{
    return {
        {"AddrBook",
         {id(), text("AddrBookName", 50), text("AddrBookDesc", 150), text("AddrBookIcon", 150), memo("Comments"),
          dateTime("DateCreated"), dateTime("DateUpdated")},
         {{"AddrBookName"}}},
        {"Addresses",
         {id(), text("ADBOOKID", 50), text("LASTNAME", 50), text("FIRSTNAME", 50), text("MIDDLENAME", 30),
          text("ADDRESS1", 50), text("ADDRESS2", 50), text("CITY", 50), text("STATE", 2), text("COUNTRY", 25),
          text("ZIP", 9), text("ZIPEXT", 4), number("HOMEPHONE"), number("BUSIPHONE"), number("BUSPHNEEXT"),
          number("FAXNO"), number("CARPHONE"), yesNo("BRTHCD"), yesNo("BRTHGF"), yesNo("XMASCD"), yesNo("XMASGF"),
          dateTime("BIRTHDATE"), text("ADTYPE", 10), text("SUBTYPE", 10), text("SALUTATION", 4),
          text("ADEMAIL1", 50), text("ADEMAIL2", 50), memo("COMMENTS"), text("PicturePath", 150),
          dateTime("DateCreated"), dateTime("DateUpdated")},
         {{"ADBOOKID", "LASTNAME", "FIRSTNAME"}, {"ADTYPE"}}},
        {"AddrType",
         {id(), text("TPTYPE", 20), text("TPDESC", 150), dateTime("DateCreated"), dateTime("DateUpdated")},
         {{"TPTYPE"}}},
        {"Schedule",
         {id(), text("ScheduleName", 25), text("ScheduleDesc", 150), text("ScheduleIcon", 250), memo("ScheduleMemo"),
          dateTime("DateCreated"), dateTime("DateUpdated")},
         {{"ScheduleName"}}},
        {"ScheduleDetail",
         {id(), text("ScheduleName", 25), text("ScheduleDate", 8), text("ScheduleBeginTime", 15),
          text("ScheduleEndTime", 15), dateTime("ScheduleDateTimeDisp"), memo("ScheduleEvent"),
          integer("EventBkStrClr"), integer("EventTextClr"), text("EventFont", 25), yesNo("EventFItalic"),
          yesNo("EventFBold"), yesNo("EventFUndr"), integer("EventFSize"), dateTime("DateCreated")},
         {{"ScheduleName", "ScheduleDate", "ScheduleBeginTime"}}},
        {"NoteBook",
         {id(), text("NoteBookName", 25), text("NoteBookDesc", 150), text("NoteBookIcon", 250), memo("NoteBookMemo"),
          dateTime("DateCreated"), dateTime("DateUpdated")},
         {{"NoteBookName"}}},
        {"FormLetter",
         {id(), text("FrmLtrName", 50), text("FrmLtrDesc", 150), text("FrmLtrSal", 25), text("FrmLtrSalFmt", 25),
          yesNo("FrmLtrSemiC"), text("FrmLtrAName", 25), text("FrmLtrAddress", 25), text("FrmLtrCity", 25),
          text("FrmLtrState", 2), text("FrmLtrZip", 9), text("FrmLtrHdr", 25), text("FrmLtrSingtre", 25),
          text("FrmLtrClose", 25), memo("FrmLtrMemo"), dateTime("DateCreated"), dateTime("LastUpdated")},
         {{"FrmLtrName"}}},
        {"PersonalInfo",
         {id(), text("UserLastName", 25), text("UserFirstName", 25), text("UserMiddleName", 25),
          text("UserAddress", 50), text("UserCity", 50), text("UserState", 2), text("UserZipCode", 9),
          text("UserZipCodeExt", 4), text("UserCountry", 25), text("UserEMail1", 25), text("UserEMail2", 25),
          number("UserPhone"), number("UserCellPhoneNo"), number("UserBusPhone"), number("UserBusPhoneExt"),
          number("UserFaxNo"), text("UserEmergencyContact", 25), number("UserEmergencyPhone"),
          text("UserDoctorName", 25), number("UserDoctorPhone"), text("UserInsuranceNo", 35),
          text("UserBloodType", 20), text("UserBirthDate", 25), dateTime("UserBirthDateDsp"),
          dateTime("DateCreated"), dateTime("DateUpdated")},
         {{"UserLastName", "UserFirstName"}}},
    };
}
// clang-format on

QString sqlType(const Column& column)
{
    // Text columns carry their length and NOCASE, e.g. text("STATE", 2) gives TEXT(2) COLLATE
    // NOCASE, so comparisons and indexes on them ignore ASCII letter case; Memo and DateTime are
    // plain TEXT and compare with case, and YesNo is kept as an INTEGER.
    switch (column.type) {
    case ColumnType::AutoNumber:
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    case ColumnType::Text:
        return QStringLiteral("TEXT(%1) COLLATE NOCASE").arg(column.length);
    case ColumnType::Memo:
        return QStringLiteral("TEXT");
    case ColumnType::DateTime:
        return QStringLiteral("TEXT");
    case ColumnType::Double:
        return QStringLiteral("REAL");
    case ColumnType::YesNo:
        return QStringLiteral("INTEGER");
    case ColumnType::Integer:
        return QStringLiteral("INTEGER");
    }
    // Reached only for a value outside the enumerators; the empty type leaves the column declared
    // with no type at all.
    return {};
}

// Double quotes make a name an identifier rather than a string or keyword; no name in makeTables
// holds a double quote.
QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

} // namespace

// A linear search with letter case ignored, so "lastname" finds LASTNAME; the pointer is into this
// table's columns, and null when none matches.
const Column* Table::column(const QString& columnName) const
{
    for (const Column& candidate : columns) {
        if (candidate.name.compare(columnName, Qt::CaseInsensitive) == 0) {
            return &candidate;
        }
    }
    return nullptr;
}

const std::vector<Table>& tables()
{
    // Initialised once, on the first call, and thread-safe as any function-local static.
    static const std::vector<Table> all = makeTables();
    return all;
}

// Searched the same way as Table::column, e.g. "addresses" finds Addresses.
const Table* table(const QString& name)
{
    for (const Table& candidate : tables()) {
        if (candidate.name.compare(name, Qt::CaseInsensitive) == 0) {
            return &candidate;
        }
    }
    return nullptr;
}

QStringList createStatements()
{
    QStringList statements;
    // Each table's CREATE TABLE comes before its own indexes, so every index finds its table
    // already there.
    for (const Table& each : tables()) {
        QStringList columns;
        for (const Column& column : each.columns) {
            columns << quoted(column.name) + u' ' + sqlType(column);
        }
        statements << QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(each.name), columns.join(u", "));
        for (const QStringList& index : each.indexes) {
            QStringList quotedColumns;
            for (const QString& column : index) {
                quotedColumns << quoted(column);
            }
            // The index name joins the table and its columns with underscores, e.g.
            // Addresses_ADBOOKID_LASTNAME_FIRSTNAME for the first Addresses index.
            statements << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                              .arg(quoted(each.name + u'_' + index.join(u'_')), quoted(each.name),
                                   quotedColumns.join(u", "));
        }
    }
    // Comes after every table and index in the list.
    statements << QStringLiteral("PRAGMA user_version = %1").arg(kVersion);
    return statements;
}

} // namespace schema
