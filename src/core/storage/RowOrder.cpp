/*
 * Compares packed cells without decoding them: by kind rank first, then numbers as doubles, then
 * texts as raw UTF-8 bytes, with a shorter text before a longer one it begins. compareCellToKey
 * applies the same order to a search key and, with a prefix, treats a text that begins with the
 * key as equal.
 */
#include "core/storage/RowOrder.h"

#include <algorithm>
#include <cstring>

namespace roworder {

namespace {

unsigned char folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Only ASCII A to Z are folded; the bytes of accented letters in UTF-8 compare as they are.
    return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

int compareBytes(std::string_view a, std::string_view b, bool ignoreCase, size_t length)
{
    if (!ignoreCase) {
        // With a length of 0, memcmp is not called at all.
        return length == 0 ? 0 : std::memcmp(a.data(), b.data(), length);
    }
    for (size_t i = 0; i < length; ++i) {
        const int difference = int(folded(a[i])) - int(folded(b[i]));
        if (difference != 0) {
            return difference;
        }
    }
    return 0;
}

// Nulls sort first, numbers next, texts last.
int kindRank(PackedRow::Kind kind)
{
    switch (kind) {
    case PackedRow::Kind::Null:
        return 0;
    case PackedRow::Kind::Integer:
    case PackedRow::Kind::Real:
        return 1;
    case PackedRow::Kind::Text:
        return 2;
    }
    return 0;
}

double numberIn(const PackedRow& row, int column)
{
    // Integer and Real share a rank, so 2 and 2.5 compare as doubles, 2 before 2.5.
    return row.kind(column) == PackedRow::Kind::Integer ? double(row.integer(column)) : row.real(column);
}

int compareNumbers(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace

int compareText(std::string_view a, std::string_view b, bool ignoreCase)
{
    const int common = compareBytes(a, b, ignoreCase, std::min(a.size(), b.size()));
    if (common != 0) {
        return common;
    }
    // When the texts are equal over the shorter length, the shorter comes first: "ab" before
    // "abc".
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

bool startsWith(std::string_view text, std::string_view prefix, bool ignoreCase)
{
    return text.size() >= prefix.size() && compareBytes(text, prefix, ignoreCase, prefix.size()) == 0;
}

int compareCells(const PackedRow& a, const PackedRow& b, int column, bool ignoreCase)
{
    const PackedRow::Kind kindA = a.kind(column);
    const PackedRow::Kind kindB = b.kind(column);
    const int rank = kindRank(kindA) - kindRank(kindB);
    if (rank != 0) {
        return rank;
    }
    switch (kindA) {
    case PackedRow::Kind::Null:
        return 0;
    case PackedRow::Kind::Text:
        return compareText(a.textBytes(column), b.textBytes(column), ignoreCase);
    default:
        return compareNumbers(numberIn(a, column), numberIn(b, column));
    }
}

int compareCellToKey(const PackedRow& row, int column, const Key& key, bool ignoreCase, bool prefix)
{
    const PackedRow::Kind kind = row.kind(column);
    // A number key ranks as 1 and a text key as 2, so a null cell always sorts before the key and
    // a text cell sorts after a number key.
    const int rank = kindRank(kind) - (key.isNumber ? 1 : 2);
    if (rank != 0) {
        return rank;
    }
    if (key.isNumber) {
        return compareNumbers(numberIn(row, column), key.number);
    }
    const std::string_view cell = row.textBytes(column);
    const std::string_view wanted(key.text.constData(), size_t(key.text.size()));
    // With PREFIX, "Smithson" matches the key "Smith"; "Smi" does not, and it compares before the
    // key.
    if (prefix && startsWith(cell, wanted, ignoreCase)) {
        return 0;
    }
    return compareText(cell, wanted, ignoreCase);
}

} // namespace roworder
