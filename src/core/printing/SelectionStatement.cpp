/*
 * Builds the address SELECT as text from fixed fragments: the last-name bound always comes first,
 * so the book condition ends with " AND " and each later fragment starts with one; every typed
 * value passes through quotedValue(), while column and table names are literals.
 */
#include "core/printing/SelectionStatement.h"

#include <array>

namespace {

// The database's literal for a ticked yes/no column.
const QString kTrue = QStringLiteral("1");

// Indexed by sortItem in the order of addressSortItems(), so "Area Code" sorts by HOMEPHONE.
const std::array<const char*, 6> kSortFields = {"LASTNAME", "FIRSTNAME", "CITY", "STATE", "ZIP", "HOMEPHONE"};

// LASTNAME compared with VALUE; a missing name passes too when MISSING_PASSES, as the empty text would.
QString lastNameBound(const QString& comparison, const QString& value, bool missingPasses)
{
    // " >= " and "M" give "LASTNAME >= 'M'"; with MISSING_PASSES and an empty value, "(LASTNAME >=
    // '' OR LASTNAME IS NULL)".
    const QString bound = QStringLiteral("LASTNAME") + comparison + quotedValue(value);
    return missingPasses ? QStringLiteral("(") + bound + QStringLiteral(" OR LASTNAME IS NULL)") : bound;
}

QString lastNameConditions(const AddressCriteria& criteria)
{
    // Only a From box that is truly empty lets NULL names through, on both bounds; a From of
    // blanks does not, and the From bound is written even when empty, so the conditions never
    // start with AND.
    const bool missingPasses = criteria.fromName.isEmpty();
    QString conditions = lastNameBound(QStringLiteral(" >= "), criteria.fromName, missingPasses);
    const QString to = criteria.toName.trimmed();
    if (!to.isEmpty()) {
        // A bound of one letter takes in every name that starts with it; " M" typed with its blank does not.
        const QString bound = criteria.toName.size() == 1 ? to + u'z' : to;
        conditions += QStringLiteral(" AND ") + lastNameBound(QStringLiteral(" <= "), bound, missingPasses);
    }
    return conditions;
}

QString cardConditions(const AddressCriteria& criteria)
{
    QString conditions;
    // Each ticked box adds " AND [column] = 1 ", so a row must carry every ticked one; none ticked
    // adds nothing.
    const std::array<std::pair<bool, const char*>, 4> filters = {{{criteria.birthdayCard, "BRTHCD"},
                                                                  {criteria.birthdayGift, "BRTHGF"},
                                                                  {criteria.christmasCard, "XMASCD"},
                                                                  {criteria.christmasGift, "XMASGF"}}};
    for (const auto& [ticked, column] : filters) {
        if (ticked) {
            conditions += QStringLiteral(" AND [%1] = %2 ").arg(QLatin1String(column), kTrue);
        }
    }
    return conditions;
}

} // namespace

QString quotedValue(const QString& value)
{
    // O'Brien becomes 'O''Brien'; the replacement works on a copy, leaving VALUE itself as it was.
    return u'\'' + QString(value).replace(u'\'', QStringLiteral("''")) + u'\'';
}

QString selectStatement(const QStringList& fields, const QString& table, const QString& conditions,
                        const QString& sortField)
{
    QString select = QStringLiteral("SELECT ");
    for (const QString& field : fields) {
        select += u'[' + field + QStringLiteral("],");
    }
    // Drops the comma after the last field.
    select.chop(1);
    return select + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + conditions +
           QStringLiteral(" ORDER BY ") + u'[' + sortField + u']' + QStringLiteral(" ASC ");
}

const QStringList& addressSortItems()
{
    static const QStringList items = {QStringLiteral("Last Name"), QStringLiteral("First Name"),
                                      QStringLiteral("City"),      QStringLiteral("State"),
                                      QStringLiteral("Zip Code"),  QStringLiteral("Area Code")};
    return items;
}

const QStringList& addressFields()
{
    static const QStringList fields = {
        QStringLiteral("ADBOOKID"),   QStringLiteral("LASTNAME"),  QStringLiteral("FIRSTNAME"),
        QStringLiteral("ADDRESS1"),   QStringLiteral("CITY"),      QStringLiteral("STATE"),
        QStringLiteral("COUNTRY"),    QStringLiteral("ZIP"),       QStringLiteral("ZIPEXT"),
        QStringLiteral("SALUTATION"), QStringLiteral("HOMEPHONE"), QStringLiteral("BUSIPHONE"),
        QStringLiteral("CARPHONE"),   QStringLiteral("ADEMAIL1")};
    return fields;
}

QString addressStatement(const AddressCriteria& criteria)
{
    QString conditions;
    if (!criteria.allBooks && !criteria.book.trimmed().isEmpty()) {
        conditions +=
            QStringLiteral("ADBOOKID") + QStringLiteral(" = ") + quotedValue(criteria.book) + QStringLiteral(" AND ");
    }
    conditions += lastNameConditions(criteria) + cardConditions(criteria);
    if (criteria.byType && !criteria.type.trimmed().isEmpty()) {
        conditions += QStringLiteral(" AND [ADTYPE] = ") + quotedValue(criteria.type);
    }
    // An index outside 0 to 5, such as -1 or 6, falls back to LASTNAME.
    const int sort = criteria.sortItem >= 0 && criteria.sortItem < int(kSortFields.size()) ? criteria.sortItem : 0;
    return selectStatement(addressFields(), QStringLiteral("Addresses"), conditions,
                           QString::fromLatin1(kSortFields[size_t(sort)]));
}
