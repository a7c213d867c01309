// MailAddr.MLS as any program or person may have left it: the reader and the entries' parts take every
// byte without harm.

#include "FuzzInput.h"

#include "core/mail/QuickAddresses.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<QString> path = fuzzFile(QuickAddresses::kFileName, data, size);
    if (!path) {
        return 0;
    }
    const QStringList entries = QuickAddresses::load(*path).value_or(QStringList());
    for (const QString& entry : entries) {
        QuickAddresses::isDuplicate(
            entries, QuickAddresses::entry(QuickAddresses::nameOf(entry), QuickAddresses::addressOf(entry)));
    }
    return 0;
}
