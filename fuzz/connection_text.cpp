// Connection texts: whatever is read back, writing it out again and reading that gives the same values.

#include "FuzzInput.h"

#include "core/storage/ConnectionText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const ConnectionParams read = parseConnectionString(fuzzText(data, size));
    const QString written = LoginConnectionString(read.password, read.user, read.databasePath, QStringLiteral("/tmp"));
    const ConnectionParams again = parseConnectionString(written);
    if (again.password != read.password || again.user != read.user || again.databasePath != read.databasePath) {
        std::abort(); // a value that does not survive its own writing would open another file or key
    }
    return 0;
}
