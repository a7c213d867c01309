/*
 * Describes which tables and columns the trees are built from, and turns their rows into node
 * texts. Each text joins its fields with kNodeSeparator; for a top node the name comes first.
 * readTopNodes seeds an empty table with one row, then reads every row into a local list. The
 * model is refilled between beginFill and endFill only after the last row is read, so a failed
 * step leaves the model as it was. readChildTexts resolves the column indexes once, then builds
 * each row's text with the source's text function. On an error it returns no texts at all.
 */
#include "core/navigation/TreeRows.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Clock.h"
#include "core/storage/DataSet.h"
#include "core/text/DisplayText.h"

#include <QStringBuilder>

namespace {

// Column names shared by all three top-node tables.
const QString kCreated = QStringLiteral("DateCreated");
const QString kUpdated = QStringLiteral("DateUpdated");

// Adds the one row an empty table of named rows starts with.
QString seed(DataSet& rows, const TopNodeSource& source)
{
    // One clock reading, so the created and updated times of the seed row are equal.
    const QDateTime now = Clock::now();
    rows.append();
    rows.setValue(source.nameColumn, source.seedName);
    rows.setValue(source.descColumn, source.seedDesc);
    rows.setValue(kCreated, now);
    rows.setValue(kUpdated, now);
    // An empty string means the row was posted; otherwise it holds the data set's error.
    return rows.post() ? QString() : rows.lastError();
}

} // namespace

QStringList TopNodeSource::columns() const
{
    // Name, description, icon and update time. seedColumns() adds DateCreated, which only seeding
    // writes.
    return {nameColumn, descColumn, iconColumn, kUpdated};
}

QStringList TopNodeSource::seedColumns() const
{
    return columns() << kCreated;
}

TopNodeSource bookNodes()
{
    // In field order: table, name column, description column, icon column, seed name, seed
    // description.
    return {QStringLiteral("AddrBook"),     QStringLiteral("AddrBookName"),
            QStringLiteral("AddrBookDesc"), QStringLiteral("AddrBookIcon"),
            QStringLiteral("*Default"),     QStringLiteral("Default Address Book 1 Description")};
}

TopNodeSource scheduleNodes()
{
    return {QStringLiteral("Schedule"),     QStringLiteral("ScheduleName"), QStringLiteral("ScheduleDesc"),
            QStringLiteral("ScheduleIcon"), QStringLiteral("Schedule 1"),   QStringLiteral("Schedule 1 Description")};
}

TopNodeSource noteNodes()
{
    return {QStringLiteral("NoteBook"),     QStringLiteral("NoteBookName"), QStringLiteral("NoteBookDesc"),
            QStringLiteral("NoteBookIcon"), QStringLiteral("Note 1"),       QStringLiteral("Note 1 Description")};
}

ChildNodeSource addressNodes()
{
    return {QStringLiteral("Addresses"),
            QStringLiteral("ADBOOKID;LASTNAME"),
            {QStringLiteral("ADBOOKID"), QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME"),
             QStringLiteral("HOMEPHONE"), QStringLiteral("ID")},
            [](const DataSet& rows, const QVector<int>& c) -> QString {
                // c follows the columns list: c[1] LASTNAME, c[2] FIRSTNAME, c[3] HOMEPHONE, c[4]
                // ID. The group column c[0] is left out, so a row reads last name, first name,
                // phone, then ID.
                return rows.text(c[1]) % kNodeSeparator % rows.text(c[2]) % kNodeSeparator %
                       phoneText(rows.value(c[3])) % kNodeSeparator % rows.text(c[4]);
            }};
}

ChildNodeSource entryNodes()
{
    return {QStringLiteral("ScheduleDetail"),
            QStringLiteral("ScheduleName"),
            {QStringLiteral("ScheduleName"), QStringLiteral("ScheduleEvent"), QStringLiteral("ScheduleDate"),
             QStringLiteral("ScheduleBeginTime")},
            [](const DataSet& rows, const QVector<int>& c) -> QString {
                // The schedule name, c[0], comes last, after event, date and begin time.
                return rows.text(c[1]) % kNodeSeparator % FormatScheduleDate(rows.text(c[2])) % kNodeSeparator %
                       rows.text(c[3]) % kNodeSeparator % rows.text(c[0]);
            }};
}

TopNodesRead readTopNodes(DataSet& rows, const TopNodeSource& source, NavigationModel& model, QString& current,
                          const std::function<int(const QString&)>& image, int defaultImage)
{
    TopNodesRead read;
    // seed appends and posts the row; first() then moves back onto it so the loop reads it.
    if (rows.isEmpty()) {
        read.error = seed(rows, source);
        if (!read.error.isEmpty()) {
            return read;
        }
        rows.first();
    }
    if (current.isEmpty()) {
        // Only an empty current name is replaced, and with the first row's name.
        current = rows.text(source.nameColumn);
    }
    const int name = rows.columnIndex(source.nameColumn);
    const int desc = rows.columnIndex(source.descColumn);
    const int icon = rows.columnIndex(source.iconColumn);
    const int stamp = rows.columnIndex(kUpdated);
    const StoredDateTimeTexts dates;
    QString date;
    std::vector<std::pair<QString, int>> nodes; // read whole before the tree shows any
    while (!rows.eof()) {
        const QString rowName = rows.text(name);
        const QString iconPath = rows.text(icon).trimmed();
        // image is asked only for a non-empty path; a -1 from it becomes defaultImage below.
        const int picture = iconPath.isEmpty() ? -1 : image(iconPath);
        date.resize(0); // keeps its room: the text is then made in one piece of its exact size
        dates.append(date, rows.text(stamp));
        QString text = rowName % kNodeSeparator % rows.text(desc) % kNodeSeparator % date;
        // The comparison ignores letter case; when several rows match, the last one is kept.
        if (rowName.compare(current, Qt::CaseInsensitive) == 0) {
            read.current = int(nodes.size());
        }
        nodes.emplace_back(std::move(text), picture < 0 ? defaultImage : picture);
        // A failed step discards the whole read and the current index; the model is not touched.
        if (!rows.next()) {
            read.error = rows.lastError();
            read.current = -1;
            return read;
        }
    }
    model.beginFill();
    for (const auto& [text, picture] : nodes) {
        model.addTopNode(text, picture);
    }
    model.endFill();
    return read;
}

Result<std::vector<QString>> readChildTexts(DataSet& rows, const ChildNodeSource& source)
{
    QVector<int> columns;
    for (const QString& column : source.columns) {
        columns << rows.columnIndex(column);
    }
    Result<std::vector<QString>> read;
    while (!rows.eof()) {
        read.value.push_back(source.text(rows, columns));
        if (!rows.next()) {
            read.error = rows.lastError();
            // Cleared so that the error never comes back with only part of the children.
            read.value.clear();
            break;
        }
    }
    return read;
}
