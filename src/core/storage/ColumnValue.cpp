/*
 * Turns whatever a caller hands a column into the form that column stores, or into a message
 * saying why it cannot. toStored picks a converter by column type: text is cut to its length,
 * numbers are parsed from text in the C locale and then the system's, yes/no words become 0 or 1,
 * and dates become fixed-layout texts. A null input stores as null in every column type, and blank
 * text stores as null in number and date columns.
 */
#include "core/storage/ColumnValue.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace {

using schema::ColumnType;

// One layout for every stored date, so stored texts compare in time order and dateTimeFromText
// reads them back first.
const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

StoredValue refused(const QString& message)
{
    return {QVariant(), message};
}

std::optional<double> numberFrom(const QVariant& input)
{
    // Input that is not text is converted by QVariant directly, and the finiteness check below
    // applies only to text.
    if (input.typeId() != QMetaType::QString) {
        bool ok = false;
        const double value = input.toDouble(&ok);
        return ok ? std::optional<double>(value) : std::nullopt;
    }
    const QString text = input.toString().trimmed();
    bool ok = false;
    // The C locale goes first so "1.5" reads the same on every machine; only if that fails is the
    // system locale tried, which can accept a comma as the decimal mark where the locale uses one.
    double value = QLocale::c().toDouble(text, &ok);
    if (!ok) {
        value = QLocale::system().toDouble(text, &ok);
    }
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

StoredValue storedNumber(const schema::Column& column, const QVariant& input)
{
    const std::optional<double> number = numberFrom(input);
    if (!number) {
        return refused(QStringLiteral("'%1' is not a valid number for %2.").arg(input.toString(), column.name));
    }
    if (column.type == ColumnType::Double) {
        return {QVariant(*number), {}};
    }
    // Integer columns take only whole values no larger than 2147483647 either way: 3.0 is stored
    // as 3, while 3.5 or 3000000000 is refused.
    if (*number != std::trunc(*number) || std::fabs(*number) > 2147483647.0) {
        return refused(QStringLiteral("'%1' is not a valid whole number for %2.").arg(input.toString(), column.name));
    }
    return {QVariant(qlonglong(*number)), {}};
}

StoredValue storedYesNo(const schema::Column& column, const QVariant& input)
{
    if (input.typeId() != QMetaType::QString) {
        // Input that is not text goes by QVariant's truth, so any nonzero number is Yes.
        return {QVariant(qlonglong(input.toBool() ? 1 : 0)), {}};
    }
    const QString text = input.toString().trimmed().toLower();
    // Matching is on the trimmed, lower-cased text, so " YES " counts, and -1 is taken as Yes
    // along with 1.
    if (text == u"true" || text == u"yes" || text == u"1" || text == u"-1") {
        return {QVariant(qlonglong(1)), {}};
    }
    if (text == u"false" || text == u"no" || text == u"0") {
        return {QVariant(qlonglong(0)), {}};
    }
    return refused(QStringLiteral("'%1' is not Yes or No for %2.").arg(input.toString(), column.name));
}

StoredValue storedDateTime(const schema::Column& column, const QVariant& input)
{
    QDateTime moment;
    if (input.typeId() == QMetaType::QDateTime) {
        moment = input.toDateTime();
    } else if (input.typeId() == QMetaType::QDate) {
        // A bare date is stored with the time at which that day starts.
        moment = input.toDate().startOfDay();
    } else {
        moment = dateTimeFromText(input.toString().trimmed());
    }
    if (!moment.isValid()) {
        return refused(QStringLiteral("'%1' is not a valid date for %2.").arg(input.toString(), column.name));
    }
    return {dateTimeText(moment), {}};
}

bool isBlankText(const QVariant& input)
{
    return input.typeId() == QMetaType::QString && input.toString().trimmed().isEmpty();
}

} // namespace

StoredValue toStored(const schema::Column& column, const QVariant& input)
{
    if (input.isNull()) {
        return {};
    }
    switch (column.type) {
    // Any non-null value is refused here, whatever it is, since the database assigns this column.
    case ColumnType::AutoNumber:
        return refused(QStringLiteral("%1 is numbered by the database and cannot be changed.").arg(column.name));
    case ColumnType::Text:
        // Over-long text is cut to the column length rather than refused.
        return {cutToLength(input.toString(), column.length), {}};
    case ColumnType::Memo:
        return {input.toString(), {}};
    case ColumnType::Double:
    case ColumnType::Integer:
        return isBlankText(input) ? StoredValue{} : storedNumber(column, input);
    case ColumnType::YesNo:
        return storedYesNo(column, input);
    case ColumnType::DateTime:
        return isBlankText(input) ? StoredValue{} : storedDateTime(column, input);
    }
    return {};
}

QString cutToLength(const QString& text, int length)
{
    if (text.size() <= length) {
        return text;
    }
    qsizetype end = length;
    // When the cut would fall between the two halves of a surrogate pair it moves back one unit:
    // "a" followed by an emoji is three units, and cutting it to 2 gives just "a".
    if (end > 0 && text[end - 1].isHighSurrogate()) {
        --end;
    }
    return text.left(end);
}

QString dateTimeText(const QDateTime& moment)
{
    return moment.toString(kDateTimeFormat);
}

QDateTime dateTimeFromText(const QString& text)
{
    // Tries the stored layout, then an ISO date-time with a "T" separator, then a bare ISO date at
    // the start of its day; anything else stays invalid.
    QDateTime moment = QDateTime::fromString(text, kDateTimeFormat);
    if (!moment.isValid()) {
        moment = QDateTime::fromString(text, Qt::ISODate);
    }
    if (!moment.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid()) {
            moment = day.startOfDay();
        }
    }
    return moment;
}
