/*
 * Builds the icons the three trees show and maps icon file paths to indexes into that same image
 * list. The constructor draws the book, schedule and note pictures in code, so they take indexes
 * 0, 1 and 2. IconIndex trims a path and looks it up in m_paths. m_indexes holds the image index
 * at the same position, or -1 for a file that could not be loaded. A path that is recorded is
 * never loaded twice.
 */
#include "core/media/IconCache.h"

#include <QBitmap>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace {

// The grid the draw functions use: all their coordinates lie within 0..16.
constexpr int kSize = 16;

// A tree picture drawn on a 16-unit grid, rendered at 16 pixels and again at the sizes that scale factors of
// 1.5, 2 and 3 ask for, so that it stays sharp on any screen.
QIcon scalable(void (*draw)(QPainter&))
{
    QIcon icon;
    // Sizes 16, 24, 32 and 48 pixels; 16 * 3 / 2 is 24 in integer arithmetic.
    for (int size : {kSize, kSize * 3 / 2, kSize * 2, kSize * 3}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // Maps the 16-unit grid onto the pixmap: at 24 pixels the factor is 1.5, so drawRect(3, 1,
        // 10, 13) covers 4.5..19.5 across.
        painter.scale(qreal(size) / kSize, qreal(size) / kSize);
        draw(painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

void drawBook(QPainter& painter)
{
    painter.setPen(QColor(0, 0, 96));
    painter.setBrush(QColor(40, 90, 180));
    painter.drawRect(3, 1, 10, 13);
    painter.fillRect(4, 2, 2, 12, QColor(20, 50, 120));
    painter.fillRect(7, 4, 5, 2, Qt::white);
}

void drawSchedule(QPainter& painter)
{
    painter.setPen(QColor(90, 90, 90));
    painter.setBrush(Qt::white);
    painter.drawRect(1, 2, 13, 12);
    painter.fillRect(2, 3, 12, 3, QColor(190, 30, 30));
    for (int x = 4; x < 14; x += 3) {
        for (int y = 8; y < 14; y += 3) {
            painter.fillRect(x, y, 2, 2, QColor(60, 60, 60));
        }
    }
}

void drawNote(QPainter& painter)
{
    painter.setPen(QColor(150, 130, 20));
    painter.setBrush(QColor(255, 240, 130));
    painter.drawPolygon(QPolygon({QPoint(2, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(2, 14)}));
    painter.drawLine(5, 6, 10, 6);
    painter.drawLine(5, 9, 10, 9);
}

} // namespace

// The order must match BaseImage: book 0, schedule 1, note 2.
IconCache::IconCache()
    : m_images{scalable(drawBook), scalable(drawSchedule), scalable(drawNote)}
{
}

int IconCache::IconIndex(const QString& path, const QColor& transparent)
{
    const QString trimmed = path.trimmed();
    // The lookup is exact and case-sensitive on the trimmed text, and runs linearly over at most
    // kMaxPaths entries.
    const qsizetype cached = m_paths.indexOf(trimmed);
    if (cached >= 0) {
        return m_indexes[cached];
    }
    // A missing file is not recorded, so it is checked again on every call. Once kMaxPaths paths
    // are recorded, every new path gets -1.
    if (!QFileInfo(trimmed).isFile() || m_paths.size() >= kMaxPaths) {
        return -1;
    }
    const QString suffix = QFileInfo(trimmed).suffix().toUpper();
    QPixmap pixmap;
    // The suffix was upper-cased, so ".bmp" and ".Bmp" both match. Pixels of exactly the
    // transparent colour become see-through.
    if (suffix == u"BMP" && pixmap.load(trimmed, "BMP")) {
        pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
    } else if (suffix != u"ICO" || !pixmap.load(trimmed, "ICO")) {
        // Any other suffix, or a failed load, leaves a null pixmap, which records -1 below.
        pixmap = QPixmap();
    }
    int index = -1;
    if (!pixmap.isNull()) {
        index = int(m_images.size());
        m_images.append(QIcon(pixmap));
    }
    // A readable file that fails to load is recorded as -1 too, so it is not loaded again.
    m_paths.append(trimmed);
    m_indexes.append(index);
    return index;
}
