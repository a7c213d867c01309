/*
 * Drives the address window's picture button, its full-size picture viewer and the dialog that
 * picks the current address book through their own widgets, and checks what reaches the data
 * folder, the shown image and the prompt log. Each test gets a fresh GuiFixture from init with
 * three books and one address in Family. File choices come from paths queued with
 * Choosers::queueFile before the click that opens a chooser, and prompts are read back with
 * Prompts::shown. Pictures are written into the fixture's folder as real image files, so the code
 * under test has to decode them.
 */
#include "GuiFixture.h"

#include "core/media/PictureLoader.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "ui/addresses/AddrPict.h"
#include "ui/addresses/Address.h"
#include "ui/addresses/BookMain.h"
#include "ui/addresses/SelAdbk.h"
#include "ui/common/Choosers.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>

// An address's picture with its viewer, and the choice of the current address book.
class TestPicturesAndBookChoice : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new fixture per test keeps rows, queued choices and prompts from carrying over between
        // tests; cleanup drops it again.
        m_f = std::make_unique<GuiFixture>();
        // The books go in out of alphabetical order so the last test can see the dialog sort them:
        // Work, Smith-Jones, Family are listed as Family, Smith-Jones, Work.
        for (const char* book : {"Work", "Smith-Jones", "Family"}) {
            m_f->folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", book}, {"AddrBookDesc", "People"}});
        }
        // The one address, Smith Ann in Family, is the row the picture tests open; its names make
        // up the viewer's title.
        m_f->folder.addRow(QStringLiteral("Addresses"),
                           {{"ADBOOKID", "Family"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Ann"}});
        m_f->mainWindow();
    }

    void cleanup() { m_f.reset(); }

    void aChosenPictureIsStoredAndTheViewerShowsIt()
    {
        // A 60 by 80 solid image saved as JPEG gives the chooser a real, decodable file.
        QImage photo(60, 80, QImage::Format_RGB32);
        photo.fill(Qt::darkGreen);
        const QString path = m_f->folder.filePath(QStringLiteral("ann.jpg"));
        QVERIFY(photo.save(path, "JPEG"));
        // Set before openAddressWindow, which opens on the current book, as the book() check in
        // the last test shows.
        globals().CurrentAddressBook = QStringLiteral("Family");
        TAddress1* window = m_f->mainWindow().openAddressWindow();
        // The queued path is what the chooser opened by TPictureBtn returns.
        Choosers::queueFile(path);
        GuiFixture::click(window, QStringLiteral("TPictureBtn"));
        // Accepting the file both shows the picture and puts the full path into the row's
        // PicturePath column before any save.
        QVERIFY(window->showsPicture());
        QCOMPARE(window->rows().text(QStringLiteral("PicturePath")), path);
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));

        // Clicking the picture opens the viewer; its title joins book, last name, first name and
        // path with " - ", e.g. "Family - Smith - Ann - " followed by the path.
        QTest::mouseClick(window->findChild<QLabel*>(QStringLiteral("Image1")), Qt::LeftButton);
        TAddrPict1* viewer = windowOf<TAddrPict1>(m_f->mainWindow());
        QVERIFY(viewer->isVisible());
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Family - Smith - Ann - ") + path);
        // An empty prompt log means no step above raised a question or an error.
        QCOMPARE(Prompts::shown(), QStringList());
    }

    void aFileThatIsNotAPictureIsRefused()
    {
        // Plain text under a .jpg name: the suffix says picture but the bytes do not decode, so
        // the content, not the name, must be what gets refused.
        m_f->folder.writeFile(QStringLiteral("notes.jpg"), "plain words");
        globals().CurrentAddressBook = QStringLiteral("Family");
        TAddress1* window = m_f->mainWindow().openAddressWindow();
        Choosers::queueFile(m_f->folder.filePath(QStringLiteral("notes.jpg")));
        GuiFixture::click(window, QStringLiteral("TPictureBtn"));
        // Exactly one prompt reports the refusal; PicturePath stays null rather than holding the
        // rejected path, and no picture area is shown.
        QCOMPARE(Prompts::shown().size(), 1);
        QVERIFY(window->rows().isNull(QStringLiteral("PicturePath")));
        QVERIFY(!window->showsPicture());
    }

    void aPathLongerThanTheColumnIsCut()
    {
        // A folder name of 120 'd' characters plus the fixture folder and the file name makes the
        // full path longer than 150 characters.
        const QString deep = m_f->folder.filePath(QString(120, u'd'));
        QVERIFY(QDir().mkpath(deep));
        const QString path = deep + QStringLiteral("/a-rather-long-picture-name.bmp");
        QImage photo(4, 4, QImage::Format_RGB32);
        photo.fill(Qt::red);
        QVERIFY(photo.save(path, "BMP"));
        globals().CurrentAddressBook = QStringLiteral("Family");
        TAddress1* window = m_f->mainWindow().openAddressWindow();
        Choosers::queueFile(path);
        GuiFixture::click(window, QStringLiteral("TPictureBtn"));
        // The stored path is the first 150 characters of the chosen one, e.g. a 200-character path
        // keeps characters 0 to 149.
        QCOMPARE(window->rows().text(QStringLiteral("PicturePath")), path.left(150));
    }

    // Every way of moving shows the picture of the address arrived at, or none when it has none; "Tab C" is a
    // click on a letter tab, "Find Dav" types into the search box and clicks Find, other moves click the control named.
    void thePictureFollowsEveryMove_data()
    {
        // Each row gives the moves in order, the last name expected in DBEdit2 afterwards and the
        // colour of the picture expected then.
        QTest::addColumn<QStringList>("moves");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QColor>("colour"); // invalid: no picture shown
        // With no moves the window opens on Adams, the first of the four Work addresses the test
        // body adds.
        QTest::newRow("opening") << QStringList() << "Adams" << QColor(Qt::red);
        QTest::newRow("next, to none") << QStringList{"DBEdit1", "TNextBtn"} << "Baker" << QColor();
        QTest::newRow("next, to another")
            << QStringList{"DBEdit1", "TNextBtn", "TNextBtn"} << "Carter" << QColor(Qt::blue);
        // Here the moves start on Adams with no click of DBEdit1, so Carter's picture must still
        // appear after passing over Baker, who has none.
        QTest::newRow("next, from none") << QStringList{"TNextBtn", "TNextBtn"} << "Carter" << QColor(Qt::blue);
        QTest::newRow("last") << QStringList{"TLastBtn"} << "Davis" << QColor(Qt::green);
        QTest::newRow("prior") << QStringList{"TLastBtn", "TPreviousBtn"} << "Carter" << QColor(Qt::blue);
        QTest::newRow("first") << QStringList{"TLastBtn", "TFirstBtn"} << "Adams" << QColor(Qt::red);
        QTest::newRow("letter tab") << QStringList{"Tab C"} << "Carter" << QColor(Qt::blue);
        // Going from Davis back to Baker through the B tab must clear Davis's picture.
        QTest::newRow("letter tab, to none") << QStringList{"TLastBtn", "Tab B"} << "Baker" << QColor();
        QTest::newRow("find") << QStringList{"Find Dav"} << "Davis" << QColor(Qt::green);
    }

    void thePictureFollowsEveryMove()
    {
        QFETCH(QStringList, moves);
        QFETCH(QString, lastName);
        QFETCH(QColor, colour);
        // Baker gets no file and no PicturePath; each of the others gets an 8 by 8 image in their
        // colour, saved under their name.
        const std::pair<const char*, QColor> people[] = {
            {"Adams", Qt::red}, {"Baker", QColor()}, {"Carter", Qt::blue}, {"Davis", Qt::green}};
        for (const auto& [name, paint] : people) {
            QVariantMap row{{"ADBOOKID", "Work"}, {"LASTNAME", name}};
            if (paint.isValid()) {
                QImage photo(8, 8, QImage::Format_RGB32);
                photo.fill(paint);
                const QString path = m_f->folder.filePath(QString::fromLatin1(name) + QStringLiteral(".bmp"));
                QVERIFY(photo.save(path, "BMP"));
                row.insert(QStringLiteral("PicturePath"), path);
            }
            m_f->folder.addRow(QStringLiteral("Addresses"), row);
        }
        // Set before the window opens so it shows the four Work rows.
        globals().CurrentAddressBook = QStringLiteral("Work");
        TAddress1* window = m_f->mainWindow().openAddressWindow();
        for (const QString& move : moves) {
            if (move.startsWith(QStringLiteral("Tab "))) {
                auto* tabs = window->findChild<QTabBar*>(QStringLiteral("TabSet1"));
                // The tab index is the letter's distance from 'A': "Tab C" clicks tab 2 and "Tab
                // B" tab 1, each at the centre of that tab's rectangle.
                QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(move.back().unicode() - 'A').center());
            } else if (move.startsWith(QStringLiteral("Find "))) {
                // The first Find click brings up the search box Edit2, the text after "Find "
                // (e.g. "Dav") is typed into it, and the second click runs the search.
                auto* find = window->findChild<QAbstractButton*>(QStringLiteral("TFindBtn"));
                QTest::mouseClick(find, Qt::LeftButton);
                QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("Edit2")), move.mid(5));
                QTest::mouseClick(find, Qt::LeftButton);
            } else { // a toolbar button, or the book field that loaded the picture before each move did
                QTest::mouseClick(window->findChild<QWidget*>(move), Qt::LeftButton);
            }
        }
        QCOMPARE(window->findChild<QLineEdit*>(QStringLiteral("DBEdit2"))->text(), lastName);
        const QLabel* picture = window->findChild<QLabel*>(QStringLiteral("Image1"));
        // showsPicture must match whether a colour is expected, so a move onto Baker has to hide
        // the previous picture rather than leave it up.
        QCOMPARE(window->showsPicture(), colour.isValid());
        if (colour.isValid()) {
            // Pixel (4,4) lies inside the filled 8 by 8 image, so its colour tells whose file is
            // on show.
            QCOMPARE(picture->pixmap().toImage().pixelColor(4, 4), colour);
        }
        GuiFixture::click(window, QStringLiteral("TEditBtn")); // Edit shows the area only with the record's own picture
        QCOMPARE(window->showsPicture(), colour.isValid());
    }

    // A picture file removed after it was shown must give one error per click on the picture, and
    // none from merely switching windows.
    void theViewerReportsAMissingPictureOncePerRequest()
    {
        QImage photo(8, 8, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        const QString path = m_f->folder.filePath(QStringLiteral("ann.bmp"));
        QVERIFY(photo.save(path, "BMP"));
        m_f->folder.addRow(QStringLiteral("Addresses"),
                           {{"ADBOOKID", "Work"}, {"LASTNAME", "Gone"}, {"PicturePath", path}});
        globals().CurrentAddressBook = QStringLiteral("Work");
        TAddrBook1& main = m_f->mainWindow();
        TAddress1* window = main.openAddressWindow();
        // Clicking DBEdit1 loads the row's picture, as in the move tests, so the area is showing
        // before the file goes.
        QTest::mouseClick(window->findChild<QLineEdit*>(QStringLiteral("DBEdit1")), Qt::LeftButton);
        QVERIFY(window->showsPicture());
        // The file is deleted only after it has been shown, so the viewer must read the path again
        // and find it missing.
        QVERIFY(QFile::remove(path));
        auto* picture = window->findChild<QLabel*>(QStringLiteral("Image1"));
        TAddrPict1* viewer = windowOf<TAddrPict1>(main);
        // Two rounds show the count rising by one per click: the log holds 1 prompt after the
        // first round and 2 after the second.
        for (int request = 1; request <= 2; ++request) {
            QTest::mouseClick(picture, Qt::LeftButton);
            QCoreApplication::processEvents();
            QVERIFY(viewer->isVisible());
            QCOMPARE(Prompts::shown().size(), request);
            QVERIFY(Prompts::shown().last().contains(path));
            // Moving to the main window and back to the viewer must not repeat the error; the
            // count stays at the round number.
            main.activateWindow();
            QCoreApplication::processEvents();
            viewer->activateWindow();
            QCoreApplication::processEvents();
            QCOMPARE(Prompts::shown().size(), request);
            // Closing the viewer makes the next click a fresh request.
            viewer->close();
        }
    }

    // Opens both picture choosers: the address window's picture button and a double-click on the
    // book window's icon field DBEdit3.
    void theChoosersOfferOnlyPicturesTheProgramReads()
    {
        TAddrBook1& main = m_f->mainWindow();
        globals().CurrentAddressBook = QStringLiteral("Family");
        GuiFixture::click(main.openAddressWindow(), QStringLiteral("TPictureBtn"));
        windowOf<TBookMain1>(main)->show();
        QTest::mouseDClick(windowOf<TBookMain1>(main)->findChild<QLineEdit*>(QStringLiteral("DBEdit3")),
                           Qt::LeftButton);
        // One filter string per opened chooser, so two are expected.
        const QStringList asked = Choosers::filtersAsked();
        QCOMPARE(asked.size(), 2);
        const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
        for (const QString& filter : asked) {
            // A part that is just "*" between '|' separators would offer every file.
            QVERIFY(!filter.split(u'|').contains(QStringLiteral("*")));
            // Each "*.ext" in the filter yields its extension as capture 1, e.g. "*.png" gives
            // "png".
            for (const QRegularExpressionMatch& found : pattern.globalMatch(filter)) {
                const QString path = m_f->folder.filePath(QStringLiteral("offered.") + found.captured(1));
                QImage photo(16, 16, QImage::Format_RGB32);
                photo.fill(Qt::yellow);
                // QImage::save picks the format from the file suffix, so a suffix Qt cannot write
                // fails here and is reported with its path.
                QVERIFY2(photo.save(path), qPrintable(path));
                // The written file must also decode through the program's own loadPicture, so each
                // offered suffix is one it reads.
                QVERIFY2(!loadPicture(path).image.isNull(), qPrintable(path));
            }
        }
    }

    void okChoosesTheClickedBookAndCancelKeepsTheCurrentOne()
    {
        TAddrBook1& main = m_f->mainWindow();
        // Triggers the main window's SelectCurrentAddressBook1 action, which shows the TSelAdbk1
        // dialog fetched next.
        GuiFixture::trigger(&main, QStringLiteral("SelectCurrentAddressBook1"));
        TSelAdbk1* dialog = windowOf<TSelAdbk1>(main);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("ListView1"));
        QStringList names;
        for (int row = 0; row < list->count(); ++row) {
            names << list->item(row)->text();
        }
        // The list comes out sorted by name whatever the insertion order.
        QCOMPARE(names, QStringList({"Family", "Smith-Jones", "Work"}));
        const QString before = globals().CurrentAddressBook;

        // OK with no row clicked keeps the current book.
        GuiFixture::click(dialog, QStringLiteral("OKBtn1"));
        QCOMPARE(globals().CurrentAddressBook, before);

        GuiFixture::trigger(&main, QStringLiteral("SelectCurrentAddressBook1"));
        list->setCurrentRow(1);
        // setCurrentRow does not emit itemClicked, so the signal is emitted by hand; the dialog
        // answers it by naming the clicked book in Label1.
        emit list->itemClicked(list->item(1));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Address Book: Smith-Jones"));
        // Cancel leaves the book as it was and sets DialogCancelled.
        GuiFixture::click(dialog, QStringLiteral("CancelBtn"));
        QCOMPARE(globals().CurrentAddressBook, before);
        QVERIFY(globals().DialogCancelled);

        GuiFixture::trigger(&main, QStringLiteral("SelectCurrentAddressBook1"));
        list->setCurrentRow(1);
        // OK with row 1 current chooses Smith-Jones even though no click is sent this time.
        GuiFixture::click(dialog, QStringLiteral("OKBtn1"));
        QCOMPARE(globals().CurrentAddressBook, QStringLiteral("Smith-Jones"));
        // The choice also shows in the main window's Label1 and in an address window opened after
        // it.
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Smith-Jones"));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(main.openAddressWindow()->book(), QStringLiteral("Smith-Jones"));
    }

private:
    std::unique_ptr<GuiFixture> m_f;
};

QTEST_MAIN(TestPicturesAndBookChoice)
#include "tst_pictures_and_book_choice.moc"
