#pragma once

#include <QImage>
#include <QString>

// Loads the picture files the user names: JPEG through libjpeg, bitmaps, icons and PNG through Qt.
struct LoadedPicture
{
    QImage image;
    QString error; // why the file could not be loaded; empty when it was
};

LoadedPicture loadPicture(const QString& path);
