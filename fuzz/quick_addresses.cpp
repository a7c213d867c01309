// MailAddr.MLS as any program or person may have left it: the reader and the entries' parts take every
// byte without harm.

#include "FuzzInput.h"

#include "core/mail/QuickAddresses.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QuickAddresses::kFileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fuzzBytes(data, size)) != qint64(size)) {
        return 0;
    }
    file.close();
    const QStringList entries = QuickAddresses::load(path).value_or(QStringList());
    for (const QString& entry : entries) {
        QuickAddresses::isDuplicate(
            entries, QuickAddresses::entry(QuickAddresses::nameOf(entry), QuickAddresses::addressOf(entry)));
    }
    return 0;
}
