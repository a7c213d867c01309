// Sort lists on an open table: any list is applied or refused without harm.

#include "FuzzInput.h"

#include "DatabaseSetup.h"
#include "core/storage/ConnectionText.h"
#include "core/storage/DataSet.h"

#include <QTemporaryDir>

#include <cstdlib>

namespace {

// A few addresses in a fresh database, opened once for every input.
DataSet& addresses()
{
    static QTemporaryDir folder;
    static DataSet rows;
    if (!rows.isOpen()) {
        if (!createDatabase(folder.path(), {}).isEmpty()) {
            std::abort();
        }
        rows.setConnectionString(BaseConnectionString(folder.filePath(QStringLiteral("Tolvamer.Mdb")), folder.path()));
        rows.setTableName(QStringLiteral("Addresses"));
        if (!rows.open()) {
            std::abort();
        }
        for (const char* name : {"Zoe", "adam", "Émile", ""}) {
            rows.append();
            rows.setValue(QStringLiteral("ADBOOKID"), QStringLiteral("*Default"));
            rows.setValue(QStringLiteral("LASTNAME"), QString::fromUtf8(name));
            rows.post();
        }
    }
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DataSet& rows = addresses();
    rows.setSort(fuzzText(data, size));
    for (rows.first(); !rows.eof(); rows.next()) {
    }
    return 0;
}
