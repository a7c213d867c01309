/*
 * Packs one row into a single byte buffer and reads its cells back without unpacking the rest. The
 * buffer opens with columns + 1 four-byte offsets: entry i is where cell i starts, and the last
 * entry is the buffer's total size, so a cell's size is the next offset minus its own. Each cell
 * is a Kind tag byte followed by a qint64, a double, the text's UTF-8 bytes, or nothing for null.
 * Both builders size the whole buffer first and then fill it through RowWriter. Rows from
 * fromStatement may instead live in a RowArena.
 */
#include "core/storage/PackedRow.h"

#include <sqlite3.h>

#include <QLocale>

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace {

using Offset = quint32;

// Bytes one cell takes, the tag byte plus the value: a null takes 1, an integer or real 9, and the
// text "ab" 3.
qsizetype payloadSize(PackedRow::Kind kind, qsizetype textBytes)
{
    switch (kind) {
    case PackedRow::Kind::Null:
        return 1;
    case PackedRow::Kind::Integer:
        return 1 + qsizetype(sizeof(qint64));
    case PackedRow::Kind::Real:
        return 1 + qsizetype(sizeof(double));
    case PackedRow::Kind::Text:
        return 1 + textBytes;
    }
    return 1;
}

// Only LongLong, Int and Bool are stored as integers, and only Double as real; any other type,
// unsigned integers included, is stored as its toString() text.
PackedRow::Kind kindOf(const QVariant& value)
{
    if (value.isNull()) {
        return PackedRow::Kind::Null;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return PackedRow::Kind::Integer;
    case QMetaType::Double:
        return PackedRow::Kind::Real;
    default:
        return PackedRow::Kind::Text;
    }
}

// SQLITE_BLOB and any other type fall to Text, so they are read back through sqlite3_column_text.
PackedRow::Kind kindOf(int sqliteType)
{
    switch (sqliteType) {
    case SQLITE_NULL:
        return PackedRow::Kind::Null;
    case SQLITE_INTEGER:
        return PackedRow::Kind::Integer;
    case SQLITE_FLOAT:
        return PackedRow::Kind::Real;
    default:
        return PackedRow::Kind::Text;
    }
}

// Lays out the offset table and the tags in a buffer of exactly the row's size; the caller copies each
// value behind its tag.
class RowWriter
{
public:
    // Example: two columns, an integer and the text "ab", take 12 bytes of offsets plus a payload
    // of 9 + 3, so 24 bytes.
    static qsizetype sizeOf(int columns, qsizetype payload)
    {
        return qsizetype(sizeof(Offset)) * (columns + 1) + payload;
    }

    RowWriter(char* data, int columns, qsizetype payload)
        : m_data(data)
        , m_next(qsizetype(sizeof(Offset)) * (columns + 1))
    {
        // The closing entry holds the total size, 24 in the example above; cellSize() of the last
        // column and columnCount() both rely on it.
        const auto end = Offset(sizeOf(columns, payload));
        std::memcpy(m_data + sizeof(Offset) * columns, &end, sizeof(Offset));
    }

    // Records the column's start, writes its tag and moves on by SIZE, which must include the tag
    // byte. Calls must come in column order so that the cells lie one after another. Returns where
    // the value goes.
    char* begin(int column, PackedRow::Kind kind, qsizetype size)
    {
        const auto offset = Offset(m_next);
        std::memcpy(m_data + sizeof(Offset) * column, &offset, sizeof(Offset));
        char* cell = m_data + m_next;
        *cell = char(kind);
        m_next += size;
        return cell + 1;
    }

private:
    char* m_data;
    qsizetype m_next;
};

constexpr qsizetype kArenaBlock = 256 * 1024;

} // namespace

char* RowArena::allocate(qsizetype size)
{
    // A request larger than what is left opens a new block of at least kArenaBlock bytes, and the
    // rest of the old block stays unused. Earlier blocks are kept, since rows still point into
    // them.
    if (size > m_free) {
        const qsizetype block = std::max(size, kArenaBlock);
        m_blocks.push_back(std::make_unique<char[]>(size_t(block)));
        m_next = m_blocks.back().get();
        m_free = block;
    }
    char* place = m_next;
    m_next += size;
    m_free -= size;
    return place;
}

void RowArena::clear()
{
    // Frees every block, so any row placed in the arena must be dropped before this.
    m_blocks.clear();
    m_next = nullptr;
    m_free = 0;
}

PackedRow PackedRow::fromStatement(sqlite3_stmt* statement, int columns, RowArena* arena)
{
    // A first pass reads each column's kind and text length, so that the buffer is allocated once
    // at its exact size.
    QVarLengthArray<Kind, 64> kinds(columns);
    qsizetype payload = 0;
    for (int column = 0; column < columns; ++column) {
        kinds[column] = kindOf(sqlite3_column_type(statement, column));
        payload +=
            payloadSize(kinds[column], kinds[column] == Kind::Text ? sqlite3_column_bytes(statement, column) : 0);
    }
    const qsizetype size = RowWriter::sizeOf(columns, payload);
    PackedRow row;
    char* data = nullptr;
    if (arena) {
        data = arena->allocate(size);
        // fromRawData does not copy: the row points into the arena and is valid only until the
        // arena is cleared.
        row.m_data = QByteArray::fromRawData(data, size);
    } else {
        row.m_data.resize(size);
        data = row.m_data.data();
    }
    RowWriter writer(data, columns, payload);
    for (int column = 0; column < columns; ++column) {
        const Kind kind = kinds[column];
        if (kind == Kind::Text) {
            const auto* text = sqlite3_column_text(statement, column);
            const int bytes = sqlite3_column_bytes(statement, column);
            std::memcpy(writer.begin(column, kind, payloadSize(kind, bytes)), text, size_t(bytes));
        } else if (kind == Kind::Integer) {
            const qint64 value = sqlite3_column_int64(statement, column);
            std::memcpy(writer.begin(column, kind, payloadSize(kind, 0)), &value, sizeof value);
        } else if (kind == Kind::Real) {
            const double value = sqlite3_column_double(statement, column);
            std::memcpy(writer.begin(column, kind, payloadSize(kind, 0)), &value, sizeof value);
        } else {
            // A null writes its tag alone.
            writer.begin(column, kind, payloadSize(kind, 0));
        }
    }
    return row;
}

PackedRow PackedRow::fromValues(const QVector<QVariant>& values)
{
    // Texts are encoded to UTF-8 once in the first pass, for their size, and copied from there in
    // the second; other columns leave an empty entry.
    QVector<QByteArray> texts(values.size());
    qsizetype payload = 0;
    for (int column = 0; column < values.size(); ++column) {
        const Kind kind = kindOf(values[column]);
        if (kind == Kind::Text) {
            texts[column] = values[column].toString().toUtf8();
        }
        payload += payloadSize(kind, texts[column].size());
    }
    PackedRow row;
    const int columns = int(values.size());
    row.m_data.resize(RowWriter::sizeOf(columns, payload));
    RowWriter writer(row.m_data.data(), columns, payload);
    for (int column = 0; column < columns; ++column) {
        const Kind kind = kindOf(values[column]);
        char* target = writer.begin(column, kind, payloadSize(kind, texts[column].size()));
        if (kind == Kind::Text) {
            std::memcpy(target, texts[column].constData(), size_t(texts[column].size()));
        } else if (kind == Kind::Integer) {
            const qint64 value = values[column].toLongLong();
            std::memcpy(target, &value, sizeof value);
        } else if (kind == Kind::Real) {
            const double value = values[column].toDouble();
            std::memcpy(target, &value, sizeof value);
        }
    }
    return row;
}

int PackedRow::columnCount() const
{
    if (m_data.isEmpty()) {
        return 0;
    }
    Offset first = 0;
    std::memcpy(&first, m_data.constData(), sizeof first);
    // The first offset is where the table ends, so it counts the entries: 12 bytes give 3 entries,
    // hence 2 columns. A default-constructed row has an empty buffer and so no columns.
    return int(first / sizeof(Offset)) - 1;
}

const char* PackedRow::cell(int column) const
{
    Offset offset = 0;
    std::memcpy(&offset, m_data.constData() + sizeof(Offset) * column, sizeof offset);
    return m_data.constData() + offset;
}

qsizetype PackedRow::cellSize(int column) const
{
    Offset from = 0;
    Offset to = 0;
    std::memcpy(&from, m_data.constData() + sizeof(Offset) * column, sizeof from);
    std::memcpy(&to, m_data.constData() + sizeof(Offset) * (column + 1), sizeof to);
    // The next entry, or the closing total for the last column, marks where this cell ends.
    return qsizetype(to - from);
}

PackedRow::Kind PackedRow::kind(int column) const
{
    return Kind(*cell(column));
}

std::string_view PackedRow::textBytes(int column) const
{
    // Skips the tag byte; this only has meaning for a Text cell.
    return {cell(column) + 1, size_t(cellSize(column) - 1)};
}

qint64 PackedRow::integer(int column) const
{
    qint64 value = 0;
    // Reads the 8 bytes after the tag with memcpy, as a cell can start at any byte; the caller
    // must know the cell holds an integer.
    std::memcpy(&value, cell(column) + 1, sizeof value);
    return value;
}

double PackedRow::real(int column) const
{
    double value = 0;
    std::memcpy(&value, cell(column) + 1, sizeof value);
    return value;
}

QVariant PackedRow::value(int column) const
{
    switch (kind(column)) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        // Integers come back as qlonglong whatever type they were stored from, so a Bool given to
        // fromValues reads back as 0 or 1.
        return QVariant(qlonglong(integer(column)));
    case Kind::Real:
        return QVariant(real(column));
    case Kind::Text: {
        const std::string_view bytes = textBytes(column);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }
    }
    return {};
}

QString PackedRow::text(int column) const
{
    const char* at = cell(column);
    switch (Kind(*at)) {
    case Kind::Null:
        return {};
    case Kind::Integer:
        return QString::number(integer(column));
    case Kind::Real:
        // The shortest text that reads back as the same double: 0.1 gives "0.1", not
        // "0.10000000000000001".
        return QString::number(real(column), 'g', QLocale::FloatingPointShortest);
    case Kind::Text:
        return QString::fromUtf8(at + 1, cellSize(column) - 1);
    }
    return {};
}

QVector<QVariant> PackedRow::values() const
{
    QVector<QVariant> all;
    const int columns = columnCount();
    all.reserve(columns);
    for (int column = 0; column < columns; ++column) {
        all.append(value(column));
    }
    return all;
}
