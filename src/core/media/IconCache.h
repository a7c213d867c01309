#pragma once

#include <QIcon>
#include <QString>
#include <QVector>

// The images of the three navigation trees: the book, schedule and note images first, then the icon
// files that rows name, each loaded once.
class IconCache
{
public:
    enum BaseImage { BookImage = 0, ScheduleImage = 1, NoteImage = 2 };
    static constexpr int kMaxPaths = 251;

    IconCache();

    // The image index of the .BMP (drawn with TRANSPARENT as see-through) or .ICO file at PATH, loaded
    // at its first use; -1 for a missing or unreadable file, another type, or a full cache.
    int IconIndex(const QString& path, const QColor& transparent);

    int count() const { return int(m_paths.size()); } // IconCount
    const QIcon& image(int index) const { return m_images[index]; }
    int imageCount() const { return int(m_images.size()); }

private:
    QVector<QString> m_paths;
    QVector<int> m_indexes;
    QVector<QIcon> m_images;
};
