#pragma once

#include "core/exchange/AddressTable.h"
#include "core/exchange/ExchangeReport.h"
#include "core/exchange/VCardReader.h"

#include <QByteArray>

// How an address and a vCard pass into each other. Names (the salutation as honorific prefix, "None" as
// none), the address with its two lines, the four telephones by type, two e-mail addresses (the most
// preferred first), the birthday, the comments as NOTE and the picture as PHOTO are the card's own
// properties; the card and gift flags and the address type and sub-type travel as X-VARNADESK- properties.
// A card without N is named by its ORG, or else by its FN whole.
namespace VCardMapping {

enum class Version { V30, V40 };

// The address that CARD (the NUMBER-th of its file, from 1) makes; false with WHY when it makes none.
// Values that do not fit are dropped, or kept in the comments, each with a line in NOTES; the properties it
// does not take are counted in NOTIMPORTED.
bool toAddress(const VCard& card, int number, ImportedAddress& address, QString& why, QStringList& notes,
               NotImported* notImported = nullptr);

// The card text of VALUES, lines ended by CR LF and folded at 75 bytes. PICTURE, when not empty, is
// embedded as PHOTO of the given kind ("JPEG", "PNG", "GIF", "BMP").
QByteArray toCard(const AddressValues& values, Version version, const QByteArray& picture = {},
                  const QByteArray& pictureKind = {});

// The content lines of CARD that toAddress does not take (a UID, an ORG beside a name, properties of other
// programs), and its PHOTO, written as they were read, so that a card written again from its address can carry
// them on: a sync keeps what the server's card holds. Groups ("item1.") are not kept.
QByteArray untakenLines(const VCard& card);

// The kind of picture BYTES hold, judged by their first bytes: "JPEG", "PNG", "GIF", "BMP"; empty for none.
QByteArray pictureKind(const QByteArray& bytes);

} // namespace VCardMapping
