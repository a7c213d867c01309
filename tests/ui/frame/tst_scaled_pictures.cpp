#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/SetConf.h"
#include "ui/help/MDIChild9.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Copies the pictures the program folder carries into the test's folder, as the run command does.
void layOutPictures(const TestFolder& folder)
{
    const QString from = QStringLiteral(VARNADESK_SOURCE_DIR "/assets/Bmps");
    QDir().mkpath(folder.filePath(QStringLiteral("Bmps")));
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        QFile::copy(from + u'/' + name, folder.filePath(QStringLiteral("Bmps/") + name));
    }
}

} // namespace

// On a screen scaled by 2 (see main below) the small pictures are drawn from larger renderings rather than
// blown up from 16 pixels, and every window carries the organiser's own icon.
class TestScaledPictures : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<GuiFixture>(); }
    void cleanup() { m_f.reset(); }

    void theScreenIsScaledByTwo() { QCOMPARE(qApp->devicePixelRatio(), 2.0); }

    void theTreePicturesHaveRenderingsForEveryScale()
    {
        TAddrBook1& main = m_f->mainWindow();
        for (NavigationModel* tree : {main.addressTree(), main.scheduleTree(), treeOf(main, "TreeView3")}) {
            const auto picture = tree->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
            for (const QSize size : {QSize(16, 16), QSize(24, 24), QSize(32, 32)}) {
                QVERIFY2(picture.availableSizes().contains(size), qPrintable(QString::number(size.width())));
            }
            QCOMPARE(picture.pixmap(QSize(16, 16), 2.0).size(), QSize(32, 32));
        }
    }

    void theSelectionPicturesAreDrawnAtTheScreensScale()
    {
        TAddrBook1& main = m_f->mainWindow();
        for (const char* name : {"AddressBooksImage", "EMailImage", "SchedulesImage"}) {
            auto* picture = main.findChild<QToolButton*>(QString::fromLatin1(name));
            QCOMPARE(picture->iconSize(), QSize(48, 48));
            QVERIFY(picture->icon().availableSizes().contains(QSize(96, 96)));
        }
    }

    // The help window's Find button takes its pictures from Bmps; each has a rendering twice as large beside it.
    void theFindButtonsPicturesHaveLargerRenderings()
    {
        layOutPictures(m_f->folder);
        TAddrBook1& main = m_f->mainWindow();
        main.ShowHelp(QStringLiteral("Index.Htm"));
        auto* find = windowOf<TMDIChild9>(main)->findChild<QToolButton*>(QStringLiteral("FindBtn"));
        for (int press = 0; press < 2; ++press) {
            GuiFixture::click(windowOf<TMDIChild9>(main), QStringLiteral("FindBtn"));
            QVERIFY(find->icon().availableSizes().contains(QSize(32, 32)));
        }
    }

    void everyWindowCarriesTheOrganisersIcon()
    {
        TAddrBook1& main = m_f->mainWindow();
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        for (int size : {16, 24, 32, 48, 64, 128, 256}) {
            QVERIFY(sizes.contains(QSize(size, size)));
        }
        for (QWidget* window : QList<QWidget*>{&main, windowOf<TSetConf1>(main)}) {
            QCOMPARE(window->windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
        }
        // Drawn for this project: the top left corner of the 256-pixel picture is clear, its middle a white page.
        const QImage large = QApplication::windowIcon().pixmap(QSize(256, 256), 1.0).toImage();
        QCOMPARE(qAlpha(large.pixel(0, 0)), 0);
        QCOMPARE(QColor(large.pixel(128, 100)).lightness() > 200, true);
    }

private:
    std::unique_ptr<GuiFixture> m_f;
};

// The offscreen platform reads its screens, with their scale factor, from a file named in the platform's options.
int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    const QByteArray screens =
        R"({"screens": [{"name": "sharp", "x": 0, "y": 0, "width": 2560, "height": 2048, "dpr": 2}]})";
    if (!file.open(QIODevice::WriteOnly) || file.write(screens) < 0) {
        return 1;
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestScaledPictures test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaled_pictures.moc"
