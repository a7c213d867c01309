// Filter texts: any text is read or refused without harm, and a value quoted by equalsFilter reads back whole.

#include "FuzzInput.h"

#include "core/storage/FilterText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzzText(data, size);
    parseFilter(text);
    const ParsedFilter quoted = parseFilter(equalsFilter(QStringLiteral("LASTNAME"), text));
    if (!quoted.error.isEmpty() || quoted.conditions.size() != 1 ||
        quoted.conditions.first().value.toString() != text) {
        std::abort(); // a typed value that changes the statement it goes into
    }
    return 0;
}
