#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest/qtestcase.h>

// A file's bytes exactly as a test lays them down or finds them, for the side files of any folder.
inline void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The bytes of PATH, or "missing" when it cannot be read.
inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}
