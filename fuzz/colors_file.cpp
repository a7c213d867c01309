// Colors.Ini as any program or person may have left it: the reader takes every byte without harm.

#include "FuzzInput.h"

#include "core/state/ColorRoles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzFile(QStringLiteral("Colors.Ini"), data, size)) {
        return 0;
    }
    ColorRoles roles = defaultColors();
    LoadColors(fuzzFolder().path(), roles);
    return 0;
}
