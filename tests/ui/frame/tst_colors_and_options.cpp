#include "GuiFixture.h"

#include "core/state/Globals.h"
#include "ui/addresses/BookMain.h"
#include "ui/common/Choosers.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/ColorBox.h"
#include "ui/frame/PictureArea.h"
#include "ui/frame/SetConf.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

// The colours and options dialog and what OK, Cancel and the choosers change.
class TestColorsAndOptions : public QObject
{
    Q_OBJECT

private slots:
    void okStoresTheColoursAndOptions()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("Colors.Ini"))));
        GuiFixture::trigger(&main, QStringLiteral("SetProgramColors1"));
        TSetConf1* dialog = main.optionsDialog();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex(), 0);

        Choosers::queueColor(QColor(0x11, 0x22, 0x33));
        QTest::mouseDClick(dialog->findChild<ColorBox*>(QStringLiteral("BText3")), Qt::LeftButton);
        dialog->findChild<QCheckBox*>(QStringLiteral("CHKBOLD"))->setChecked(true);
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Family"));
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));

        QVERIFY(!dialog->isVisible());
        QCOMPARE(globals().ListColor, 0x332211);
        QVERIFY(globals().BoldText);
        QCOMPARE(globals().CurrentAddressBook, QStringLiteral("Family"));
        const QList<QByteArray> lines = f.folder.readFile(QStringLiteral("Colors.Ini")).split('\n');
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines[0], QByteArray("-16777213\r"));
        QCOMPARE(lines[6], QByteArray("3351057\r"));
        QVERIFY(main.font().bold());
    }

    void boldTypeReachesTheNextRecordWindowShown()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        QWidget* books = main.bookWindow();
        books->show();
        QVERIFY(!books->findChild<QLineEdit*>(QStringLiteral("DBEdit2"))->font().bold());
        books->close();
        globals().BoldText = true;
        books->show();
        auto* description = books->findChild<QLineEdit*>(QStringLiteral("DBEdit2"));
        description->ensurePolished();
        QVERIFY(description->font().bold());
    }

    void cancelKeepsEverythingAsItWas()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        GuiFixture::trigger(&main, QStringLiteral("SetProgramOptions1"));
        TSetConf1* dialog = main.optionsDialog();
        QCOMPARE(dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->currentIndex(), 1);
        Choosers::queueColor(QColor(Qt::red));
        QTest::mouseDClick(dialog->findChild<ColorBox*>(QStringLiteral("BText1")), Qt::LeftButton);
        dialog->findChild<QCheckBox*>(QStringLiteral("CHKWINMAX"))->setChecked(false);
        GuiFixture::click(dialog, QStringLiteral("CancelBtn"));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(globals().MainColorStart, defaultColors().MainColorStart);
        QVERIFY(globals().MaximizeWindows);
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("Colors.Ini"))));

        GuiFixture::trigger(&main, QStringLiteral("SetProgramColors1"));
        QCOMPARE(dialog->findChild<ColorBox*>(QStringLiteral("BText1"))->value(), defaultColors().MainColorStart);
    }

    void aChosenPictureShowsAndABrokenOneKeepsTheDialogOpen()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        QImage picture(20, 20, QImage::Format_RGB32);
        picture.fill(Qt::green);
        const QString good = f.folder.filePath(QStringLiteral("garden.jpg"));
        QVERIFY(picture.save(good, "JPEG"));
        f.folder.writeFile(QStringLiteral("broken.jpg"), "not a picture");

        GuiFixture::trigger(&main, QStringLiteral("SetProgramOptions1"));
        TSetConf1* dialog = main.optionsDialog();
        auto* pictureField = dialog->findChild<QLineEdit*>(QStringLiteral("Text3"));
        Choosers::queueFile(good);
        QTest::mouseDClick(pictureField, Qt::LeftButton);
        QCOMPARE(Choosers::filtersAsked(), QStringList{QStringLiteral("JPeg Files|*.jpg;*.Jpeg|Bitmaps Files|*Bmp|Meta Files|*.emf;*.wmf")});
        QCOMPARE(globals().MainPicturePath, good);
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QVERIFY(main.pictureArea()->showsPicture());

        GuiFixture::trigger(&main, QStringLiteral("SetProgramOptions1"));
        pictureField->setText(f.folder.filePath(QStringLiteral("broken.jpg")));
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(Prompts::shown().size(), 1);
        pictureField->clear();
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QVERIFY(!dialog->isVisible());
        QVERIFY(!main.pictureArea()->showsPicture());
    }
};

QTEST_MAIN(TestColorsAndOptions)
#include "tst_colors_and_options.moc"
