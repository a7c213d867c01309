// Options.INI as any program or person may have left it: the reader takes every byte without harm.

#include "FuzzInput.h"

#include "core/state/Globals.h"
#include "core/state/OptionsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QString> path = fuzzFile(QStringLiteral("Options.INI"), data, size);
    if (!path) {
        return 0;
    }
    resetGlobals();
    SavedGeometry geometry;
    LoadOptions(*path, globals(), geometry);
    return 0;
}
