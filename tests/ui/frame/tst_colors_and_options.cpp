#include "GuiFixture.h"

#include "core/media/PictureLoader.h"
#include "core/state/Globals.h"
#include "ui/addresses/BookMain.h"
#include "ui/common/Choosers.h"
#include "ui/common/MaskedUrlEdit.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/ColorBox.h"
#include "ui/frame/PictureArea.h"
#include "ui/frame/SetConf.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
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
        TSetConf1* dialog = windowOf<TSetConf1>(main);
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

    // The dialog restored from the task bar keeps what was typed into it.
    void aMinimizedDialogComesBackAsItWas()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        GuiFixture::trigger(&main, QStringLiteral("SetProgramColors1"));
        TSetConf1* dialog = windowOf<TSetConf1>(main);
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Family"));
        dialog->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(dialog->isMinimized());
        dialog->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(!dialog->isMinimized());
        QTest::qWait(200); // the restoring show event comes from the window system's queue
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->text(), QStringLiteral("Family"));
    }

    void boldTypeReachesTheNextRecordWindowShown()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        QWidget* books = windowOf<TBookMain1>(main);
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
        TSetConf1* dialog = windowOf<TSetConf1>(main);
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
        TSetConf1* dialog = windowOf<TSetConf1>(main);
        auto* pictureField = dialog->findChild<QLineEdit*>(QStringLiteral("Text3"));
        Choosers::queueFile(good);
        QTest::mouseDClick(pictureField, Qt::LeftButton);
        QCOMPARE(Choosers::filtersAsked(), QStringList{Choosers::pictureFilter()});
        QCOMPARE(globals().MainPicturePath, good);
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QVERIFY(childOf<PictureArea>(main, "Image1")->showsPicture());

        GuiFixture::trigger(&main, QStringLiteral("SetProgramOptions1"));
        pictureField->setText(f.folder.filePath(QStringLiteral("broken.jpg")));
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(Prompts::shown().size(), 1);
        pictureField->clear();
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QVERIFY(!dialog->isVisible());
        QVERIFY(!childOf<PictureArea>(main, "Image1")->showsPicture());
    }

    // Every file the main-window picture chooser offers is one the program can show.
    void thePictureChooserOffersOnlyPicturesTheProgramReads()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        GuiFixture::trigger(&main, QStringLiteral("SetProgramOptions1"));
        QTest::mouseDClick(windowOf<TSetConf1>(main)->findChild<QLineEdit*>(QStringLiteral("Text3")), Qt::LeftButton);
        const QStringList asked = Choosers::filtersAsked();
        QCOMPARE(asked.size(), 1);
        const QStringList patterns = asked.first().split(u'|');
        QVERIFY(!patterns.contains(QStringLiteral("*Bmp")));
        const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
        int offered = 0;
        for (const QRegularExpressionMatch& found : pattern.globalMatch(asked.first())) {
            const QString path = f.folder.filePath(QStringLiteral("offered.") + found.captured(1));
            QImage photo(16, 16, QImage::Format_RGB32);
            photo.fill(Qt::yellow);
            QVERIFY2(photo.save(path), qPrintable(path));
            QVERIFY2(!loadPicture(path).image.isNull(), qPrintable(path));
            ++offered;
        }
        QVERIFY(offered >= 3);
    }

    void aColourBoxOpensTheChooserOnAClickADoubleClickAndItsKeys_data()
    {
        QTest::addColumn<QString>("how");
        for (const char* how : {"click", "double-click", "Space", "Enter", "Return"}) {
            QTest::newRow(how) << how;
        }
    }

    void aColourBoxOpensTheChooserOnAClickADoubleClickAndItsKeys()
    {
        QFETCH(QString, how);
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        GuiFixture::trigger(&main, QStringLiteral("SetProgramColors1"));
        TSetConf1* dialog = windowOf<TSetConf1>(main);
        auto* box = dialog->findChild<ColorBox*>(QStringLiteral("BText3"));
        QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
        Choosers::queueColor(QColor(0x11, 0x22, 0x33));
        if (how == u"click") {
            QTest::mouseClick(box, Qt::LeftButton);
        } else if (how == u"double-click") {
            QTest::mouseDClick(box, Qt::LeftButton);
        } else {
            const std::map<QString, Qt::Key> keys{
                {"Space", Qt::Key_Space}, {"Enter", Qt::Key_Enter}, {"Return", Qt::Key_Return}};
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            box->setFocus();
            QTest::keyClick(box, keys.at(how));
        }
        QVERIFY2(dialog->isVisible(), "the key chose a colour, not the dialog's OK");
        QCOMPARE(box->value(), 0x332211);
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QCOMPARE(f.folder.readFile(QStringLiteral("Colors.Ini")).split('\n').value(6), QByteArray("3351057\r"));
    }

    void tabReachesTheColourBoxesAndTheLabelsLetterTheFirst()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        GuiFixture::trigger(&main, QStringLiteral("SetProgramColors1"));
        TSetConf1* dialog = windowOf<TSetConf1>(main);
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* start = dialog->findChild<ColorBox*>(QStringLiteral("BText2"));
        start->setFocus();
        QTest::keyClick(start, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), dialog->findChild<ColorBox*>(QStringLiteral("EText2")));
        QLabel* label = nullptr;
        for (QLabel* candidate : dialog->findChildren<QLabel*>()) {
            label = candidate->buddy() == start ? candidate : label;
        }
        QVERIFY(label);
        QCOMPARE(label->text(), QStringLiteral("Set &Toolbar Background and Text Color:"));
        dialog->findChild<ColorBox*>(QStringLiteral("BText5"))->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), start);
    }

    // The Email Settings page: a password typed or pasted into a server URL shows as bullets while the field keeps
    // the true URL, mended anywhere; each server's security follows its scheme until the user picks another; None
    // for a server elsewhere is warned of when chosen; the CA file comes from its chooser and must hold a
    // certificate. MailSet.Ini gets all of it but the passwords.
    void theEmailSettingsKeepSecurityAndCaFileButNoPassword()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        TSetConf1* dialog = emailSettings(main);
        auto* store = dialog->findChild<MaskedUrlEdit*>(QStringLiteral("StoreUrlEdit"));
        auto* storeSecurity = dialog->findChild<QComboBox*>(QStringLiteral("StoreSecurityBox"));
        store->setFocus();
        QTest::keyClicks(store, QStringLiteral("imaps://ann:hu"));
        QCOMPARE(store->text(), QStringLiteral("imaps://ann:\u2022\u2022")); // hidden before the "@" comes
        QTest::keyClicks(store, QStringLiteral("sh@mail.example.com"));
        QCOMPARE(store->text(), QStringLiteral("imaps://ann:\u2022\u2022\u2022\u2022@mail.example.com"));
        QCOMPARE(storeSecurity->currentText(), QStringLiteral("SSL/TLS"));
        QTest::keyClick(store, Qt::Key_Home);
        for (int step = 0; step < 14; ++step) {
            QTest::keyClick(store, Qt::Key_Right); // after "imaps://ann:hu"
        }
        QTest::keyClick(store, Qt::Key_Backspace);
        QTest::keyClicks(store, QStringLiteral("o"));
        QCOMPARE(store->url(), QStringLiteral("imaps://ann:hosh@mail.example.com"));
        QCOMPARE(store->text(), QStringLiteral("imaps://ann:\u2022\u2022\u2022\u2022@mail.example.com"));

        auto* transport = dialog->findChild<MaskedUrlEdit*>(QStringLiteral("TransportUrlEdit"));
        auto* transportSecurity = dialog->findChild<QComboBox*>(QStringLiteral("TransportSecurityBox"));
        transport->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("smtp://bob:s3cr3t@mail.example.com:587"));
        QTest::keySequence(transport, QKeySequence::Paste);
        QCOMPARE(transport->text(),
                 QStringLiteral("smtp://bob:\u2022\u2022\u2022\u2022\u2022\u2022@mail.example.com:587"));
        QCOMPARE(transport->url(), QStringLiteral("smtp://bob:s3cr3t@mail.example.com:587"));
        QCOMPARE(transportSecurity->currentText(), QStringLiteral("STARTTLS"));
        QTest::keyClick(transportSecurity, Qt::Key_Down);
        QCOMPARE(transportSecurity->currentText(), QStringLiteral("None"));
        QCOMPARE(Prompts::shown().size(), 1);
        QVERIFY2(Prompts::shown()[0].contains(QStringLiteral("mail.example.com unencrypted")),
                 qPrintable(Prompts::shown()[0]));

        f.folder.writeFile(QStringLiteral("notes.txt"), "no certificate here");
        typeInto(dialog, QStringLiteral("CaFileEdit"), f.folder.filePath(QStringLiteral("notes.txt")));
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QVERIFY(dialog->isVisible());
        QVERIFY2(Prompts::shown().last().contains(QStringLiteral("holds no certificate")),
                 qPrintable(Prompts::shown().last()));
        const QString authority = f.folder.filePath(QStringLiteral("Our CA.pem"));
        f.folder.writeFile(QStringLiteral("Our CA.pem"),
                           "-----BEGIN CERTIFICATE-----\nMIIB\n-----END CERTIFICATE-----\n");
        Choosers::queueFile(authority);
        GuiFixture::click(dialog, QStringLiteral("CaFileBtn"));
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(f.folder.readFile(QStringLiteral("MailSet.Ini")),
                 "imaps://ann@mail.example.com\r\nsmtp://bob@mail.example.com:587\r\nSSL/TLS\r\nNone\r\n" +
                     authority.toUtf8() + "\r\n");

        emailSettings(main);
        QCOMPARE(store->url(), QStringLiteral("imaps://ann@mail.example.com"));
        QCOMPARE(transportSecurity->currentText(), QStringLiteral("None"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("CaFileEdit"))->text(), authority);
        QCOMPARE(Prompts::shown().size(), 2); // showing the None kept is no new choice
    }

    // None for a server on this computer needs no warning; a port shows once the field is left, and a maildir or
    // sendmail has no security to choose.
    void noneHereIsNotWarnedOfAndAPortShowsWhenTheFieldIsLeft()
    {
        GuiFixture f;
        TSetConf1* dialog = emailSettings(f.mainWindow());
        auto* transport = dialog->findChild<MaskedUrlEdit*>(QStringLiteral("TransportUrlEdit"));
        auto* transportSecurity = dialog->findChild<QComboBox*>(QStringLiteral("TransportSecurityBox"));
        transport->setFocus();
        QTest::keyClicks(transport, QStringLiteral("smtp://127.0.0.1:2525"));
        QCOMPARE(transport->text(),
                 QStringLiteral("smtp://127.0.0.1:\u2022\u2022\u2022\u2022")); // "name:pass" to come?
        QTest::keyClick(transport, Qt::Key_Tab);
        QCOMPARE(transport->text(), QStringLiteral("smtp://127.0.0.1:2525"));
        QTest::keyClick(transportSecurity, Qt::Key_Down);
        QCOMPARE(transportSecurity->currentText(), QStringLiteral("None"));
        QVERIFY(Prompts::shown().isEmpty());

        auto* storeSecurity = dialog->findChild<QComboBox*>(QStringLiteral("StoreSecurityBox"));
        typeInto(dialog, QStringLiteral("StoreUrlEdit"), QStringLiteral("maildir:///home/ann/Maildir"));
        QVERIFY(!storeSecurity->isEnabled());
        typeInto(dialog, QStringLiteral("StoreUrlEdit"), QStringLiteral("pop3s://ann@mail.example.com"));
        QVERIFY(storeSecurity->isEnabled());
        QCOMPARE(storeSecurity->currentText(), QStringLiteral("SSL/TLS"));
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QCOMPARE(f.folder.readFile(QStringLiteral("MailSet.Ini")),
                 QByteArray("pop3s://ann@mail.example.com\r\nsmtp://127.0.0.1:2525\r\nSSL/TLS\r\nNone\r\n\r\n"));
    }

private:
    // The options dialog shown at its Email Settings page, active so that its fields take the focus.
    static TSetConf1* emailSettings(TAddrBook1& main)
    {
        GuiFixture::trigger(&main, QStringLiteral("SetProgramColors1"));
        TSetConf1* dialog = windowOf<TSetConf1>(main);
        dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"))->setCurrentIndex(2);
        dialog->activateWindow();
        QTest::qVerify(QTest::qWaitForWindowActive(dialog), "qWaitForWindowActive(dialog)", "", __FILE__, __LINE__);
        return dialog;
    }
};

QTEST_MAIN(TestColorsAndOptions)
#include "tst_colors_and_options.moc"
