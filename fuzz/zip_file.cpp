// A received zip attachment as anyone may have made it: unpacking takes every byte without harm and never
// writes outside its folder.

#include "FuzzInput.h"

#include "core/mail/ZipUnpacker.h"

#include <QDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QString> zip = fuzzFile(QStringLiteral("Received.zip"), data, size);
    if (!zip) {
        return 0;
    }
    const QString target = fuzzFolder().filePath(QStringLiteral("Received"));
    ZipUnpacker::unpack(*zip, target, {100, 16 << 20});
    const QStringList besides =
        QDir(fuzzFolder().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (besides.size() > 2) {
        std::abort();
    }
    QDir(target).removeRecursively();
    return 0;
}
