/*
 * Lists the four searchable kinds, each with its source table, its FTS4 table, its indexed columns
 * and one ranking weight per column, built once and shared by the index code.
 */
#include "core/search/SearchKinds.h"

namespace {

// Each entry's weights line up with its columns one for one: 13 and 13, 1 and 1, 3 and 3, 16 and
// 16.
std::vector<SearchSource> makeSources()
{
    // Names weigh most, then e-mail addresses and descriptions; places, numbers and free text count once.
    return {
        {SearchKind::Address,
         QStringLiteral("SearchAddresses"),
         QStringLiteral("Addresses"),
         {"LASTNAME", "FIRSTNAME", "MIDDLENAME", "ADEMAIL1", "ADEMAIL2", "ADDRESS1", "ADDRESS2", "CITY", "STATE",
          "COUNTRY", "ZIP", "ZIPEXT", "COMMENTS"},
         {5, 4, 2, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1}},
        {SearchKind::ScheduleEntry,
         QStringLiteral("SearchEntries"),
         QStringLiteral("ScheduleDetail"),
         {"ScheduleEvent"},
         {1}},
        {SearchKind::Note,
         QStringLiteral("SearchNotes"),
         QStringLiteral("NoteBook"),
         {"NoteBookName", "NoteBookDesc", "NoteBookMemo"},
         {4, 2, 1}},
        {SearchKind::Personal,
         QStringLiteral("SearchPersonal"),
         QStringLiteral("PersonalInfo"),
         {"UserLastName", "UserFirstName", "UserMiddleName", "UserEMail1", "UserEMail2", "UserAddress", "UserCity",
          "UserState", "UserZipCode", "UserZipCodeExt", "UserCountry", "UserEmergencyContact", "UserDoctorName",
          "UserInsuranceNo", "UserBloodType", "UserBirthDate"},
         {5, 4, 2, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    };
}

} // namespace

namespace SearchKinds {

const std::vector<SearchSource>& all()
{
    // Built on first call and kept until the program ends, so the returned reference stays valid.
    static const std::vector<SearchSource> sources = makeSources();
    return sources;
}

const SearchSource& of(SearchKind kind)
{
    // Indexes by the enum's value, which works because makeSources lists the kinds in the enum's
    // order: Address 0, ScheduleEntry 1, Note 2, Personal 3.
    return all()[size_t(kind)];
}

} // namespace SearchKinds
