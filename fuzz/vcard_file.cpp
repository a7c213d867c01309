// vCard files: any bytes are read or refused without harm; every card read maps to an address or a reason,
// and an address written as a card reads back with the same name.

#include "FuzzInput.h"

#include "core/exchange/VCardMapping.h"
#include "core/exchange/VCardReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    VCardReader reader;
    const std::vector<VCard> cards = reader.read(fuzzBytes(data, size));
    if (cards.empty() == reader.error().isEmpty()) {
        std::abort(); // cards and an error, or neither
    }
    for (size_t index = 0; index < cards.size(); ++index) {
        ImportedAddress address;
        QString why;
        QStringList notes;
        if (!VCardMapping::toAddress(cards[index], int(index + 1), address, why, notes)) {
            continue;
        }
        address.values.remove(QStringLiteral("PicturePath"));
        VCardReader again;
        const std::vector<VCard> written = again.read(VCardMapping::toCard(address.values, VCardMapping::Version::V40));
        ImportedAddress back;
        if (written.size() != 1 || !VCardMapping::toAddress(written.front(), 1, back, why, notes) ||
            back.values.value(QStringLiteral("LASTNAME")) != address.values.value(QStringLiteral("LASTNAME"))) {
            std::abort(); // our own card does not read back
        }
    }
    return 0;
}
