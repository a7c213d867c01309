// CSV files: any bytes are read or refused without harm, and the fields of any record, written by us,
// read back the same.

#include "FuzzInput.h"

#include "core/exchange/CsvText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CsvText::Table table = CsvText::read(CsvText::decode(fuzzBytes(data, size)));
    for (const CsvText::Record& record : table.records) {
        const QStringList& fields = record.fields;
        const CsvText::Table again =
            CsvText::read(CsvText::decode(CsvText::line(QStringList{QStringLiteral("a")} + fields)));
        if (again.records.size() != 1 || again.records.front().fields.mid(1) != fields) {
            std::abort(); // a record we write does not read back
        }
    }
    return 0;
}
