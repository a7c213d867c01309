#pragma once

#include <QByteArray>
#include <QString>

#include <array>

struct sqlite3;

// How a password becomes the key of a protected file. New files take the current settings; files made
// before them keep theirs and still open, since a key can only be checked by trying it.
struct CipherSettings
{
    int kdfIterations; // PBKDF2 rounds that turn the password into the key
    int pageSize;      // bytes of a page, each encrypted on its own
};

inline constexpr CipherSettings kCurrentCipher{256000, 4096};
inline constexpr CipherSettings kEarlierCipher{64000, 1024};
// In the order a file's settings are tried when it is opened.
inline constexpr std::array<CipherSettings, 2> kCipherGenerations{kCurrentCipher, kEarlierCipher};

// Gives DB the key of PASSWORD under SETTINGS; it must come before the first read or write of the file.
void applyKey(sqlite3* db, const QByteArray& password, const CipherSettings& settings);

// The statements that give the attached database SCHEMA, just attached with its key, the SETTINGS.
QString settingsStatements(const QString& schema, const CipherSettings& settings);
