/*
 * Converts between QString and Windows-1252 bytes with a local table for 0x80 to 0x9F; every other
 * byte has the same value as its UTF-16 code unit. encode() replaces what the code page lacks,
 * encodeWhole() refuses it, and decodeTextFile() tries UTF-8 before falling back to decode().
 */
#include "core/state/Cp1252.h"

#include <QStringDecoder>

#include <array>

namespace {

// Bytes 0x80 to 0x9F; the five bytes the code page leaves unassigned map to the same C1 control.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

std::optional<char> encodeOne(char16_t unit)
{
    // These ranges map straight to the same byte; anything else is looked up in the table, where
    // position i stands for byte 0x80 + i.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
        return static_cast<char>(unit);
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit) {
            return static_cast<char>(0x80 + i);
        }
    }
    return std::nullopt;
}

} // namespace

namespace cp1252 {

QString decode(const QByteArray& bytes)
{
    // One QChar per byte, so the text is as long as the input.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = QChar(value >= 0x80 && value < 0xA0 ? kHighControls[value - 0x80] : char16_t(value));
    }
    return text;
}

QByteArray encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        bytes.append(encodeOne(text[i].unicode()).value_or('?'));
        // encodeOne has already turned the high half into "?"; skipping the low half keeps it from
        // adding a second one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i; // one character outside the code page becomes one "?"
        }
    }
    return bytes;
}

std::optional<QByteArray> encodeWhole(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // Works per UTF-16 unit, so a surrogate half, having no byte, makes the whole text fail.
    for (const QChar c : text) {
        const std::optional<char> byte = encodeOne(c.unicode());
        if (!byte) {
            return std::nullopt;
        }
        bytes.append(*byte);
    }
    return bytes;
}

QString decodeTextFile(const QByteArray& bytes)
{
    const QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(body);
    // A UTF-8 decoding error sends the same body, the byte-order mark already removed, through
    // decode().
    return utf8.hasError() ? decode(body) : text;
}

} // namespace cp1252
