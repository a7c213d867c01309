// Colors.Ini as any program or person may have left it: the reader takes every byte without harm.

#include "FuzzInput.h"

#include "core/state/ColorRoles.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Colors.Ini")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fuzzBytes(data, size)) != qint64(size)) {
        return 0;
    }
    file.close();
    ColorRoles roles = defaultColors();
    LoadColors(folder.path(), roles);
    return 0;
}
