#include "FakeFrame.h"
#include "FileBytes.h"
#include "GuiFixture.h"

#include "core/state/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/help/MDIChild9.h"
#include "ui/mail/MailAddr.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <unistd.h>

// The quick e-mail address list: its file MailAddr.MLS byte for byte, and what it hands to the To box of the
// e-mail window, driven with the mouse and the keyboard.
class TestMailAddresses : public QObject
{
    Q_OBJECT

    std::unique_ptr<GuiFixture> f;
    std::unique_ptr<FakeFrame> frame; // the window is tested on its own, without the main window
    std::unique_ptr<QComboBox> toBox;
    std::unique_ptr<TMailAddr1> window;

    QString filePath() const { return f->folder.filePath(QStringLiteral("MailAddr.MLS")); }
    QListWidget* list() const { return window->findChild<QListWidget*>(QStringLiteral("ListBox1")); }
    QString box(const char* name) const { return window->findChild<QLineEdit*>(name)->text(); }

    QStringList shownEntries() const
    {
        QStringList entries;
        for (int row = 0; row < list()->count(); ++row) {
            entries << list()->item(row)->text();
        }
        return entries;
    }

    void show()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    QPoint entryCentre(int row) const { return list()->visualItemRect(list()->item(row)).center(); }
    void clickEntry(int row) { QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, entryCentre(row)); }
    void doubleClickEntry(int row) { QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, entryCentre(row)); }

    // Types TEXT into the box NAME key by key, letters beyond ASCII too, replacing what it held.
    void typeInBox(const char* name, const QString& text)
    {
        auto* line = window->findChild<QLineEdit*>(name);
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        for (const QChar letter : text) {
            QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, QString(letter), Qt::NoModifier);
        }
    }

    void addEntry(const QString& name, const QString& address)
    {
        typeInBox("Text1", name);
        typeInBox("Text2", address);
        GuiFixture::click(window.get(), QStringLiteral("OKBtn1"));
    }

private slots:
    void init()
    {
        f = std::make_unique<GuiFixture>();
        globals().ProgramFolder = f->folder.path();
        toBox = std::make_unique<QComboBox>();
        toBox->setEditable(true);
        frame = std::make_unique<FakeFrame>(f->folder.path());
        window = std::make_unique<TMailAddr1>(*frame, toBox.get());
    }

    void cleanup()
    {
        window.reset();
        toBox.reset();
        frame.reset();
        f.reset();
    }

    void theWindowSaysWhatItIs()
    {
        show();
        QCOMPARE(window->windowTitle(), QStringLiteral("EMail Address Book"));
        QStringList labels;
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            labels << label->text();
        }
        QCOMPARE(labels, (QStringList{"EMail Address Name", "EMail Address"}));
        const QList<std::pair<QString, QString>> hints{
            {"Text1", "Enter EMail Address Name"},
            {"Text2", "Enter EMail Address"},
            {"ListBox1", "EMail Addresses - Double Click to Select"},
            {"OKBtn1", "Add ro EMail Address Book"},
            {"SelectBtn", "Select this EMail Address"},
            {"CancelBtn", "Close EMail Address Book"},
            {"HelpBtn", "Help with EMail Address Book"},
        };
        for (const auto& [name, hint] : hints) {
            QCOMPARE(window->findChild<QWidget*>(name)->toolTip(), hint);
        }
        QCOMPARE(window->findChild<QLineEdit*>("Text1")->maxLength(), 250);
        QCOMPARE(window->findChild<QLineEdit*>("Text2")->maxLength(), 250);
    }

    void okAddsTheEntryAndWritesTheWholeFile_data()
    {
        QTest::addColumn<QByteArray>("before"); // "missing": no file
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("a new entry, in Windows-1252")
            << QByteArray("Mary Jones | mary@x.com\r\n") << u"Zoë Bell"_qs << u"zoe@x.com"_qs
            << QByteArray("Mary Jones | mary@x.com\r\nZo\xeb Bell | zoe@x.com\r\n")
            << QStringList{"Mary Jones | mary@x.com", u"Zoë Bell | zoe@x.com"_qs};
        QTest::newRow("a duplicate but for letter case rewrites the file only")
            << QByteArray("Mary Jones | mary@x.com") << u"MARY JONES"_qs << u"Mary@X.com"_qs
            << QByteArray("Mary Jones | mary@x.com\r\n") << QStringList{"Mary Jones | mary@x.com"};
        QTest::newRow("no file yet, boxes as typed")
            << QByteArray("missing") << u" Ann "_qs << u"ann@x.com "_qs << QByteArray(" Ann  | ann@x.com \r\n")
            << QStringList{" Ann  | ann@x.com "};
        QTest::newRow("empty boxes") << QByteArray("missing") << u""_qs << u""_qs << QByteArray(" | \r\n")
                                     << QStringList{" | "};
    }

    void okAddsTheEntryAndWritesTheWholeFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(QByteArray, after);
        QFETCH(QStringList, shown);
        if (before != "missing") {
            writeBytes(filePath(), before);
        }
        show();
        addEntry(name, address);
        QCOMPARE(readBytes(filePath()), after);
        QCOMPARE(shownEntries(), shown);
        QCOMPARE(Prompts::shown(), QStringList());
    }

    void aHandEditedFileIsListedAndClicksFillTheBoxes_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byDownKey"); // moved to from the row above with the Down key
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::newRow("name and address") << 0 << false << u"Mary Jones"_qs << u"mary@x.com"_qs;
        QTest::newRow("no bar: all but the first character") << 1 << false << u""_qs << u"obar@x.com"_qs;
        QTest::newRow("a bar in the name cuts it there") << 2 << false << u""_qs << u" | c@x.com"_qs;
        QTest::newRow("Windows-1252, last line without a line end") << 3 << false << u"Zoë"_qs << u"zoe@x.com"_qs;
        QTest::newRow("the Down key") << 1 << true << u""_qs << u"obar@x.com"_qs;
    }

    void aHandEditedFileIsListedAndClicksFillTheBoxes()
    {
        QFETCH(int, row);
        QFETCH(bool, byDownKey);
        QFETCH(QString, name);
        QFETCH(QString, address);
        writeBytes(filePath(), "Mary Jones | mary@x.com\r\nnobar@x.com\r\nA|B | c@x.com\r\nZo\xeb | zoe@x.com");
        show();
        QCOMPARE(shownEntries(),
                 (QStringList{"Mary Jones | mary@x.com", "nobar@x.com", "A|B | c@x.com", u"Zoë | zoe@x.com"_qs}));
        if (byDownKey) {
            clickEntry(row - 1);
            QTest::keyClick(list(), Qt::Key_Down);
        } else {
            clickEntry(row);
        }
        QCOMPARE(box("Text1"), name);
        QCOMPARE(box("Text2"), address);
        // What a click shows of a well-formed entry, taken back with OK, is that entry: nothing new is listed.
        if (!name.isEmpty()) {
            GuiFixture::click(window.get(), QStringLiteral("OKBtn1"));
            QCOMPARE(shownEntries().size(), 4);
        }
    }

    void entriesGoIntoTheToBox_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("toBefore");
        QTest::addColumn<QStringList>("dropDownBefore");
        QTest::addColumn<QString>("toAfter");
        QTest::addColumn<QStringList>("dropDownAfter");
        const QStringList none;
        QTest::newRow("double click, trimmed, twice")
            << 1 << u"double click"_qs << u""_qs << none << u"pad@x.com;pad@x.com"_qs << none;
        QTest::newRow("double click after blanks")
            << 0 << u"double click"_qs << u"  "_qs << none << u"mary@x.com;mary@x.com"_qs << none;
        QTest::newRow("double click after an address")
            << 0 << u"double click"_qs << u"bob@y.com"_qs << none << u"bob@y.com;mary@x.com;mary@x.com"_qs << none;
        QTest::newRow("Enter acts as a double click")
            << 0 << u"Enter"_qs << u"bob@y.com"_qs << none << u"bob@y.com;mary@x.com;mary@x.com"_qs << none;
        QTest::newRow("Select adds once, to the drop-down too")
            << 0 << u"Select"_qs << u"bob@y.com"_qs << QStringList{"bob@y.com"} << u"bob@y.com;mary@x.com"_qs
            << QStringList{"bob@y.com", "mary@x.com"};
        QTest::newRow("Select finds it in other letters")
            << 0 << u"Select"_qs << u"MARY@x.com"_qs << none << u"MARY@x.com"_qs << none;
        QTest::newRow("Select: the drop-down compares letter case")
            << 0 << u"Select"_qs << u""_qs << QStringList{"Mary@X.com"} << u"mary@x.com"_qs
            << QStringList{"Mary@X.com", "mary@x.com"};
    }

    void entriesGoIntoTheToBox()
    {
        QFETCH(int, row);
        QFETCH(QString, action);
        QFETCH(QString, toBefore);
        QFETCH(QStringList, dropDownBefore);
        QFETCH(QString, toAfter);
        QFETCH(QStringList, dropDownAfter);
        writeBytes(filePath(), "Mary Jones | mary@x.com\r\nPadded |  pad@x.com \r\n");
        toBox->addItems(dropDownBefore);
        toBox->setEditText(toBefore);
        show();
        clickEntry(row);
        for (int time = 0; time < 2; ++time) {
            if (action == u"double click") {
                doubleClickEntry(row);
            } else if (action == u"Enter") {
                QTest::keyClick(list(), Qt::Key_Return);
            } else {
                GuiFixture::click(window.get(), QStringLiteral("SelectBtn"));
            }
        }
        QCOMPARE(toBox->currentText(), toAfter);
        QStringList dropDown;
        for (int index = 0; index < toBox->count(); ++index) {
            dropDown << toBox->itemText(index);
        }
        QCOMPARE(dropDown, dropDownAfter);
    }

    void aDeletionIsUndoneByCancelAndTheNextShowing()
    {
        const QByteArray bytes("A | a@x.com\r\nB | b@x.com\r\n");
        writeBytes(filePath(), bytes);
        show();
        clickEntry(0);
        Prompts::queueAnswer(false);
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(shownEntries(), (QStringList{"A | a@x.com", "B | b@x.com"}));
        Prompts::queueAnswer(true);
        QTest::keyClick(list(), Qt::Key_Delete);
        QCOMPARE(Prompts::shown(), QStringList(2, "Do You want to Delete the EMail Address - A | a@x.com?"));
        QCOMPARE(shownEntries(), QStringList{"B | b@x.com"});

        GuiFixture::click(window.get(), QStringLiteral("CancelBtn"));
        QVERIFY(!window->isVisible());
        QCOMPARE(readBytes(filePath()), bytes);
        show();
        QCOMPARE(shownEntries(), (QStringList{"A | a@x.com", "B | b@x.com"}));
    }

    void aFailedSaveIsShownAndTheEntryStaysOnScreen_data()
    {
        QTest::addColumn<bool>("folderInItsPlace");
        QTest::newRow("read-only file") << false;
        QTest::newRow("a folder in its place") << true;
    }

    void aFailedSaveIsShownAndTheEntryStaysOnScreen()
    {
        QFETCH(bool, folderInItsPlace);
        const QByteArray bytes("A | a@x.com\r\n");
        if (folderInItsPlace) {
            QVERIFY(QDir().mkdir(filePath()));
        } else {
            if (geteuid() == 0) {
                QSKIP("root writes into read-only files");
            }
            writeBytes(filePath(), bytes);
            QVERIFY(QFile::setPermissions(filePath(), QFile::ReadOwner));
        }
        show();
        addEntry("Bob", "bob@y.com");
        QCOMPARE(Prompts::shown().size(), 1);
        QVERIFY2(Prompts::shown().first().startsWith("Cannot write " + filePath()),
                 qPrintable(Prompts::shown().first()));
        QVERIFY(shownEntries().contains("Bob | bob@y.com"));
        QCOMPARE(readBytes(filePath()), folderInItsPlace ? QByteArray("missing") : bytes);
    }

    void showWithSetsTheBoxesAndAMissingFileKeepsTheList()
    {
        writeBytes(filePath(), "A | a@x.com\r\n");
        show();
        window->hide();
        QVERIFY(QFile::remove(filePath()));
        window->showWith(u"Zoë"_qs, "zoe@x.com");
        QCOMPARE(shownEntries(), QStringList{"A | a@x.com"});
        QCOMPARE(box("Text1"), u"Zoë"_qs);
        QCOMPARE(box("Text2"), QStringLiteral("zoe@x.com"));
        GuiFixture::click(window.get(), QStringLiteral("OKBtn1"));
        QCOMPARE(readBytes(filePath()), QByteArray("A | a@x.com\r\nZo\xeb | zoe@x.com\r\n"));
    }

    void tabReachesTheList()
    {
        show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* address = window->findChild<QLineEdit*>("Text2");
        address->setFocus();
        QTest::keyClick(address, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), list());
    }

    void helpAsksTheFrameForItsPage()
    {
        show();
        GuiFixture::click(window.get(), QStringLiteral("HelpBtn"));
        QCOMPARE(frame->helpTopics, QStringList{QStringLiteral("E-Mail Address List.htm")});
    }

    void helpOpensItsPage()
    {
        const QString pages = f->folder.filePath(QStringLiteral("Help"));
        QVERIFY(QDir().mkpath(pages));
        QVERIFY(QFile::copy(QStringLiteral(VARNADESK_SOURCE_DIR "/assets/Help/e-mail address list.htm"),
                            pages + QStringLiteral("/e-mail address list.htm")));
        TAddrBook1& main = f->mainWindow();
        window = std::make_unique<TMailAddr1>(main, toBox.get()); // the page is found by the main window
        show();
        GuiFixture::click(window.get(), QStringLiteral("HelpBtn"));
        QVERIFY(windowOf<TMDIChild9>(main) != nullptr);
        QVERIFY(windowOf<TMDIChild9>(main)->browser()->toPlainText().contains(
            QStringLiteral("The EMail Address Book window")));
    }
};

QTEST_MAIN(TestMailAddresses)
#include "tst_mail_addresses.moc"
