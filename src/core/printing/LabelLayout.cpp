/*
 * Keeps the label grid's four settings in a side file and turns them into positions on a page.
 * readLabelFields, checkLabelFields, layoutOf and writeLabelFields handle the four lines as text.
 * readLabelLayout goes straight from the file to a layout, checking each line against the same
 * ranges. kRanges and fieldOf share one field order: columns, rows, spaces across, spaces down. So
 * index N of either refers to the same setting.
 */
#include "core/printing/LabelLayout.h"

#include "core/state/SideFile.h"

#include <algorithm>
#include <array>

namespace {

// The lowest and highest value the set-up dialog accepts in each field, and what it says otherwise.
struct FieldRange
{
    int lowest;
    int highest;
    const char* message;
};

const std::array<FieldRange, 4> kRanges = {{
    {1, 3, "Number of Columns must be between 1 and 3. "},
    {1, 40, "Number of Rows must be between 1 and 40. "},
    {0, 40, "Number of Horizontal Spaces must be between 0 and 40. "},
    {0, 40, "Number of Vertical Spaces must be between 0 and 40. "},
}};

// A label prints at most three lines 0.15 in apart, the first 0.15 in below its row's top; the last is a line
// of 14-point type, under 0.25 in with its descenders.
constexpr Inches kLabelDepth = Inches::hundredths(70);

// Callers pass an index from 0 to 3; the pointer lets the reading and parsing loops fill the
// fields in file order.
int* fieldOf(LabelLayout& layout, int index)
{
    const std::array<int*, 4> fields = {&layout.columns, &layout.rows, &layout.spacesAcross, &layout.spacesDown};
    return fields[size_t(index)];
}

QString inchesText(Inches length)
{
    return QString::number(length.value(), 'f', 2);
}

} // namespace

Inches LabelLayout::columnWidth() const
{
    switch (columns) {
    case 1:
        return Inches::hundredths(575);
    case 2:
        return Inches::hundredths(375);
    case 3:
        return Inches::hundredths(275);
    default:
        return {};
    }
}

Inches LabelLayout::pitch() const
{
    return Inches::hundredths(1075) / std::max(rows, 1);
}

Inches LabelLayout::firstTop() const
{
    return Inches::tenths(1) + Inches::tenths(spacesDown);
}

Inches LabelLayout::rowTop(int row) const
{
    // With 5 rows and 2 vertical spaces, firstTop is 0.3 in and the pitch is 2.15 in, so row 1
    // starts at 0.3 + 2.15 + 0.2 = 2.65 in. The vertical spaces count once for the first row and
    // twice for every later one.
    return row == 0 ? firstTop() : firstTop() + row * pitch() + Inches::tenths(spacesDown);
}

int LabelLayout::rowsPerPage(Inches pageHeight) const
{
    int fitting = 1; // the first row stands no lower than 4.1 in
    // The same grid with 40 vertical spaces puts row 1 at 4.1 + 2.15 + 4.0 = 10.25 in, ending at
    // 10.95 in, past 10.8 in, so the page holds one row.
    while (fitting < rows && rowTop(fitting) + kLabelDepth <= pageHeight) {
        ++fitting;
    }
    return fitting;
}

LabelLayout readLabelLayout(const QString& path, const LabelLayout& start)
{
    LabelLayout layout = start;
    std::optional<SideFileReader> file = SideFileReader::open(path);
    if (!file) {
        return layout;
    }
    // A file holding 2 then 0 sets two columns and stops at the refused row count, leaving rows
    // and both spaces as in START.
    for (int index = 0; index < 4; ++index) {
        bool ok = false;
        const int value = file->readLine().trimmed().toInt(&ok);
        const FieldRange& range = kRanges[size_t(index)];
        if (!ok || value < range.lowest || value > range.highest) {
            break;
        }
        *fieldOf(layout, index) = value;
    }
    return layout;
}

std::optional<QStringList> readLabelFields(const QString& path)
{
    std::optional<SideFileReader> file = SideFileReader::open(path);
    if (!file) {
        return std::nullopt;
    }
    QStringList lines;
    for (int index = 0; index < 4; ++index) {
        lines << file->readLine();
    }
    return lines;
}

LabelFieldCheck checkLabelFields(const QStringList& texts)
{
    for (int index = 0; index < 4; ++index) {
        const QString text = texts.value(index);
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok) {
            // The text is quoted untrimmed, as typed; an absent entry counts as empty text and
            // fails here.
            return {index, QStringLiteral("'%1' is not a valid whole number. ").arg(text)};
        }
        const FieldRange& range = kRanges[size_t(index)];
        if (value < range.lowest || value > range.highest) {
            return {index, QString::fromLatin1(range.message)};
        }
    }
    return {};
}

LabelLayout layoutOf(const QStringList& texts)
{
    LabelLayout layout;
    // Every field is overwritten, and a text that is not a number becomes 0, so this expects texts
    // that checkLabelFields accepted.
    for (int index = 0; index < 4; ++index) {
        *fieldOf(layout, index) = texts.value(index).trimmed().toInt();
    }
    return layout;
}

QString writeLabelFields(const QString& path, const QStringList& texts)
{
    // Only the first four texts are written; any further ones are dropped.
    return writeSideFile(path, texts.mid(0, 4));
}

QStringList labelOverflow(const LabelLayout& layout, const PageArea& area)
{
    QStringList overflows;
    // Three 2.75 in columns with 2 spaces across end at 0.12 + 8.25 + 0.4 = 8.77 in, past the 8.3
    // in of a letter page.
    const Inches right = Inches::hundredths(12) + layout.columns * layout.columnWidth() +
                         (layout.columns - 1) * Inches::tenths(layout.spacesAcross);
    if (right > area.width) {
        overflows << QStringLiteral("the last label column ends %1 in from the left, past the page's %2 in")
                         .arg(inchesText(right), inchesText(area.width));
    }
    if (const int fitting = layout.rowsPerPage(area.height); fitting < layout.rows) {
        overflows << QStringLiteral("only %1 of the %2 label rows fit on a page, the others start the next one")
                         .arg(fitting)
                         .arg(layout.rows);
    }
    return overflows;
}
