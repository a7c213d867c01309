/*
 * Loads a picture file into a QImage, or returns the text of why it could not be loaded.
 * loadPicture reads the whole file into memory first. JPEG data, known by its suffix or its
 * start-of-image marker, goes to libjpeg; everything else goes to QImageReader, which picks the
 * format from the content. libjpeg's fatal-error callback is replaced by onJpegError. That
 * callback formats the message into JpegErrorManager and long-jumps back to the setjmp in decode.
 * decode then destroys the decompressor and returns false, and decodeJpeg turns the saved message
 * into the error text.
 */
#include "core/media/PictureLoader.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE declared first

#include <jpeglib.h>

namespace {

// libjpeg reports fatal errors through a callback that must not return: it jumps back to the decoder.
struct JpegErrorManager
{
    // base must be the first member: info->err points at it, and onJpegError casts that pointer
    // back to the whole struct.
    jpeg_error_mgr base;
    std::jmp_buf jumpBack;
    char message[JMSG_LENGTH_MAX];
};

void onJpegError(j_common_ptr info)
{
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, manager->message);
    // Never returns to libjpeg; control resumes at the setjmp in decode with value 1.
    std::longjmp(manager->jumpBack, 1);
}

bool isJpeg(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == u"jpg" || suffix == u"jpeg" || suffix == u"jpe" || suffix == u"jfif";
}

// Header, decompress, scan lines, finish. No object with a destructor lives in this frame, since libjpeg
// leaves it by a long jump on a damaged file; the picture is written through OUT.
bool decode(jpeg_decompress_struct& info, JpegErrorManager& errors, const QByteArray& bytes, QImage* out)
{
    // setjmp returns 0 on the way in and nonzero after onJpegError jumps back.
    if (setjmp(errors.jumpBack)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // RGB output gives 3 bytes per pixel, which matches Format_RGB888; libjpeg converts grayscale
    // sources to it.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    *out = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB888);
    while (info.output_scanline < info.output_height) {
        // Each call decodes one line straight into the image's row and advances output_scanline.
        JSAMPROW row = out->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

LoadedPicture decodeJpeg(const QString& path, const QByteArray& bytes)
{
    jpeg_decompress_struct info{};
    JpegErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    // libjpeg's default error_exit ends the program; this one jumps back instead.
    errors.base.error_exit = onJpegError;
    QImage image;
    if (!decode(info, errors, bytes, &image)) {
        return {QImage(),
                QStringLiteral("%1 is not a readable JPEG picture: %2").arg(path, QString::fromLatin1(errors.message))};
    }
    return {image, {}};
}

} // namespace

LoadedPicture loadPicture(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        return {QImage(), QStringLiteral("The picture %1 cannot be found.").arg(path)};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return {QImage(), QStringLiteral("The picture %1 cannot be read: %2").arg(path, file.errorString())};
    }
    const QByteArray bytes = file.readAll();
    // Either test is enough: a JPEG saved under a .png name still goes to libjpeg.
    if (isJpeg(path) || bytes.startsWith("\xFF\xD8\xFF")) {
        return decodeJpeg(path, bytes);
    }
    // The reader opens the file again by path, not from the bytes already read.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        return {QImage(), QStringLiteral("%1 is not a picture that can be shown: %2").arg(path, reader.errorString())};
    }
    return {image, {}};
}
