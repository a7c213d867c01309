// LablSet.Ini as any program or person may have left it: the label printer's reading and the set-up dialog's
// checks take every byte without harm, and the printer never gets a grid without a column or a row.

#include "FuzzInput.h"

#include "core/printing/LabelLayout.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QString> path = fuzzFile(kLabelLayoutFile, data, size);
    if (!path) {
        return 0;
    }
    const LabelLayout layout = readLabelLayout(*path);
    if (layout.columns < 1 || layout.rows < 1) {
        std::abort();
    }
    layout.pitch();
    layout.firstTop();
    labelOverflow(layout);
    if (const std::optional<QStringList> fields = readLabelFields(*path)) {
        if (checkLabelFields(*fields).field < 0) {
            labelOverflow(layoutOf(*fields));
        }
    }
    return 0;
}
