#pragma once

#include "core/storage/PackedRow.h"

#include <string_view>

// Orders packed rows exactly as the database engine orders them: nulls, then numbers, then texts; texts
// either byte by byte or, for name columns, with the ASCII letters folded to one case.
namespace roworder {

int compareText(std::string_view a, std::string_view b, bool ignoreCase);
bool startsWith(std::string_view text, std::string_view prefix, bool ignoreCase);
int compareCells(const PackedRow& a, const PackedRow& b, int column, bool ignoreCase);

// A value to look for in one column: a number for number columns, UTF-8 text for the others.
struct Key
{
    bool isNumber = false;
    double number = 0;
    QByteArray text;
};

// How the cell compares with the key; with PREFIX, a text that begins with the key counts as equal.
int compareCellToKey(const PackedRow& row, int column, const Key& key, bool ignoreCase, bool prefix);

} // namespace roworder
