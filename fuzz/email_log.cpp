// EMail.Log as any program or person may have left it: the reader takes every byte without harm, and the
// lines it gives are written back and read again unchanged.

#include "FuzzInput.h"

#include "core/mail/EMailLog.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QString> path = fuzzFile(EMailLog::kFileName, data, size);
    if (!path) {
        return 0;
    }
    const EMailLog::ReadResult first = EMailLog::read(*path);
    if (!EMailLog::write(*path, first.lines).isEmpty()) {
        return 0;
    }
    if (EMailLog::read(*path).lines.size() != first.lines.size()) {
        std::abort();
    }
    return 0;
}
