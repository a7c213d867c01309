/*
 * Checks that loadPicture returns a decoded image with an empty error for readable files, and a
 * null image with an error that describes the problem for unreadable ones. Each test writes its
 * file into a temporary folder, using Qt's own writers or raw bytes. It then reads the file back
 * through loadPicture and checks the size, a pixel's colour or the error text.
 */
#include "core/media/PictureLoader.h"

#include <QTemporaryDir>
#include <QTest>

class TestPictureLoader : public QObject
{
    Q_OBJECT

private slots:
    void jpegIsDecodedWithItsColours()
    {
        QTemporaryDir dir;
        QImage red(40, 30, QImage::Format_RGB32);
        red.fill(QColor(200, 30, 30));
        // The extension is upper case, so a JPEG must be recognised whatever the letter case of
        // its name.
        const QString path = dir.filePath(QStringLiteral("face.JPG"));
        QVERIFY(red.save(path, "JPEG", 95));
        const LoadedPicture picture = loadPicture(path);
        QCOMPARE(picture.error, QString());
        QCOMPARE(picture.image.size(), QSize(40, 30));
        // JPEG is lossy, so the middle pixel only has to be near the fill colour: red within 8 of
        // 200, and green and blue under 40.
        const QColor middle = picture.image.pixelColor(20, 15);
        QVERIFY(qAbs(middle.red() - 200) < 8 && middle.green() < 40 && middle.blue() < 40);
    }

    void otherFormatsGoThroughQt()
    {
        QTemporaryDir dir;
        QImage blue(8, 8, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        const QString path = dir.filePath(QStringLiteral("icon.bmp"));
        QVERIFY(blue.save(path, "BMP"));
        const LoadedPicture picture = loadPicture(path);
        QCOMPARE(picture.error, QString());
        // BMP keeps pixels exactly, so an exact colour comparison holds here.
        QCOMPARE(picture.image.pixelColor(3, 3), QColor(Qt::blue));
    }

    void filesThatCannotBeDecodedSaySo_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "gone.jpg" << QByteArray() << "cannot be found";
        QTest::newRow("cut JPEG") << "cut.jpg" << QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)
                                  << "not a readable JPEG";
        QTest::newRow("text as bitmap") << "notes.bmp" << QByteArray("just some words") << "not a picture";
    }

    void filesThatCannotBeDecodedSaySo()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // An empty byte array writes no file at all, which is how the "missing" row gets a path
        // that does not exist.
        if (!bytes.isEmpty()) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const LoadedPicture picture = loadPicture(dir.filePath(name));
        QVERIFY(picture.image.isNull());
        // The error only has to contain the row's words, and the actual error is printed when it
        // does not.
        QVERIFY2(picture.error.contains(message), qPrintable(picture.error));
    }
};

QTEST_MAIN(TestPictureLoader)
#include "tst_picture_loader.moc"
