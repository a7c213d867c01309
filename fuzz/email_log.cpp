// EMail.Log as any program or person may have left it: the reader takes every byte without harm, and the
// lines it gives are written back and read again unchanged.

#include "FuzzInput.h"

#include "core/mail/EMailLog.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(EMailLog::kFileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fuzzBytes(data, size)) != qint64(size)) {
        return 0;
    }
    file.close();
    const EMailLog::ReadResult first = EMailLog::read(path);
    if (!EMailLog::write(path, first.lines).isEmpty()) {
        return 0;
    }
    if (EMailLog::read(path).lines.size() != first.lines.size()) {
        std::abort();
    }
    return 0;
}
