#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <optional>

// The fuzzer's bytes as the readers receive them from outside: raw bytes for files, UTF-8 for texts.
inline QByteArray fuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

inline QString fuzzText(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(fuzzBytes(data, size));
}

// The folder the fuzzer's files are written into, kept for the whole run.
inline const QTemporaryDir& fuzzFolder()
{
    static const QTemporaryDir folder;
    return folder;
}

// The fuzzer's bytes written as the file NAME of that folder, as a program or a person may have left it;
// the file's path, or none when it cannot be written.
inline std::optional<QString> fuzzFile(const QString& name, const uint8_t* data, size_t size)
{
    const QString path = fuzzFolder().filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(fuzzBytes(data, size)) != qint64(size)) {
        return std::nullopt;
    }
    return path;
}
