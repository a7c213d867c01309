// Options.INI as any program or person may have left it: the reader takes every byte without harm.

#include "FuzzInput.h"

#include "core/state/Globals.h"
#include "core/state/OptionsFile.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Options.INI"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fuzzBytes(data, size)) != qint64(size)) {
        return 0;
    }
    file.close();
    resetGlobals();
    SavedGeometry geometry;
    LoadOptions(path, globals(), geometry);
    return 0;
}
