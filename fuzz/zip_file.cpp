// A received zip attachment as anyone may have made it: unpacking takes every byte without harm and never
// writes outside its folder.

#include "FuzzInput.h"

#include "core/mail/ZipUnpacker.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString zip = folder.filePath(QStringLiteral("Received.zip"));
    QFile file(zip);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fuzzBytes(data, size)) != qint64(size)) {
        return 0;
    }
    file.close();
    const QString target = folder.filePath(QStringLiteral("Received"));
    ZipUnpacker::unpack(zip, target, {100, 16 << 20});
    const QStringList besides = QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (besides.size() > 2) {
        std::abort();
    }
    QDir(target).removeRecursively();
    return 0;
}
