#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "ui/common/Choosers.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/exchange/Exchange.h"
#include "ui/frame/AddrBook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QTest>

// File > Import and File > Export in the main window: format, book or schedule, file, preview and summary.
class TestExchangeWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<GuiFixture> m_f;

    // Runs the File menu item NAME with STEP as what the user does in the window.
    void runMenu(const QString& name, const std::function<void(TExchange1&)>& step)
    {
        TAddrBook1& main = m_f->mainWindow();
        Prompts::clearShown(); // only what the exchange says counts here
        ModalDialog::queue([&step](QDialog& dialog) { step(static_cast<TExchange1&>(dialog)); });
        GuiFixture::trigger(&main, name);
        QCOMPARE(ModalDialog::waiting(), 0);
    }

    // Clicks the window's Import or Export button and waits for the work it starts on its own thread to end.
    static void runAndWait(TExchange1& window)
    {
        GuiFixture::click(&window, "TRunBtn");
        QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 60000);
    }

    static void choose(QWidget* window, const QString& comboName, const QString& text)
    {
        auto* combo = window->findChild<QComboBox*>(comboName);
        QVERIFY(combo);
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
    }

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        m_f->folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        m_f->folder.addRow("AddrBook", {{"AddrBookName", "Copy"}});
        m_f->folder.addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}});
    }

    void cleanup() { m_f.reset(); }

    // Export a book as vCard 4.0 through the file chooser, then import the file into another book: the
    // summary is shown and the address tree shows the new address.
    void exportThenImportThroughTheMenu()
    {
        const QString path = m_f->folder.filePath("friends.vcf");
        runMenu("Export1", [&](TExchange1& window) {
            choose(&window, "CMBFORMAT", "vCard 4.0 (.vcf)");
            choose(&window, "CMBTARGET", "Friends");
            Choosers::queueFile(path);
            GuiFixture::click(&window, "TBrowseBtn");
            runAndWait(window);
        });
        QCOMPARE(Prompts::shown(), QStringList{"1 written."});
        QVERIFY(m_f->folder.readFile("friends.vcf").contains("VERSION:4.0\r\nN:Lee;Ann;;;"));
        Prompts::clearShown();
        runMenu("Import1", [&](TExchange1& window) {
            choose(&window, "CMBTARGET", "Copy");
            typeInto(&window, "EDTFILE", path);
            runAndWait(window);
        });
        QCOMPARE(Prompts::shown(), QStringList{"1 written."});
        QCOMPARE(m_f->folder.count("Addresses", "ADBOOKID = 'Copy' AND LASTNAME = 'Lee'"), 1);
        NavigationModel* books = m_f->mainWindow().addressTree();
        QCOMPARE(books->childCount(0), 1); // "Copy" sorts first and now holds the address
    }

    // A CSV import shows the columns the headers fill and the first rows before anything is written.
    void csvImportShowsThePreview()
    {
        m_f->folder.writeFile("in.csv", "First Name,Last Name,Company\r\nBo,Ek,ACME\r\n");
        runMenu("Import1", [&](TExchange1& window) {
            choose(&window, "CMBFORMAT", "CSV (.csv)");
            Choosers::queueFile(m_f->folder.filePath("in.csv"));
            GuiFixture::click(&window, "TBrowseBtn");
            auto* grid = window.findChild<QTableWidget*>("GRDPREVIEW");
            QCOMPARE(grid->columnCount(), 3);
            QCOMPARE(grid->item(0, 0)->text(), "\u2192 FIRSTNAME");
            QCOMPARE(grid->item(0, 2)->text(), "(not imported)");
            QCOMPARE(grid->item(1, 1)->text(), "Ek");
            QCOMPARE(m_f->folder.count("Addresses", "LASTNAME = 'Ek'"), 0);
            runAndWait(window);
        });
        QCOMPARE(m_f->folder.count("Addresses", "LASTNAME = 'Ek' AND FIRSTNAME = 'Bo'"), 1);
    }

    // Importing a file again skips the cards the book already holds, as the check box offers by default, and the
    // summary names them; unchecked, every card is added again. A schedule import does not offer it.
    void reimportSkipsCardsAlreadyInTheBook_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<int>("rows");
        QTest::newRow("checked") << true << "0 written.\n1 already in the book, not added again:\n  card 1 (Ann Lee)"
                                 << 1;
        QTest::newRow("unchecked") << false << "1 written." << 2;
    }

    void reimportSkipsCardsAlreadyInTheBook()
    {
        QFETCH(bool, skip);
        QFETCH(QString, summary);
        QFETCH(int, rows);
        m_f->folder.writeFile("in.vcf", "BEGIN:VCARD\nVERSION:3.0\nN:Lee;Ann;;;\nEND:VCARD\n");
        runMenu("Import1", [&](TExchange1& window) {
            auto* box = window.findChild<QCheckBox*>("CHKSKIPKNOWN");
            QVERIFY(box);
            QCOMPARE(box->text(), "Skip cards already in the book");
            QVERIFY(box->isChecked());
            QVERIFY(box->isVisibleTo(&window));
            choose(&window, "CMBFORMAT", "iCalendar (.ics)");
            QVERIFY(!box->isVisibleTo(&window));
            choose(&window, "CMBFORMAT", "vCard (.vcf), versions 2.1, 3.0 and 4.0");
            choose(&window, "CMBTARGET", "Friends");
            box->setChecked(skip);
            typeInto(&window, "EDTFILE", m_f->folder.filePath("in.vcf"));
            runAndWait(window);
        });
        QCOMPARE(Prompts::shown(), QStringList{summary});
        QCOMPARE(m_f->folder.count("Addresses", "ADBOOKID = 'Friends' AND LASTNAME = 'Lee' AND FIRSTNAME = 'Ann'"),
                 rows);
    }

    // A long import shows how far it has come while the window stays responsive, and keeps the user from changing
    // what it was started with. Escape cancels it rather than closing the window, which then says nothing was
    // added; the next Escape closes the window.
    void aRunningImportShowsProgressAndEscapeCancelsIt()
    {
        QByteArray text = "First Name,Last Name\r\n";
        for (int row = 0; row < 60000; ++row) {
            text += "Bo,Ek" + QByteArray::number(row) + ",\r\n";
        }
        m_f->folder.writeFile("large.csv", text);
        runMenu("Import1", [&](TExchange1& window) {
            choose(&window, "CMBFORMAT", "CSV (.csv)");
            typeInto(&window, "EDTFILE", m_f->folder.filePath("large.csv"));
            QCOMPARE(window.findChild<QTableWidget*>("GRDPREVIEW")->item(1, 1)->text(), "Ek0"); // typed, not browsed
            GuiFixture::click(&window, "TRunBtn");
            auto* bar = window.findChild<QProgressBar*>("TProgressBar1");
            QTRY_VERIFY(bar->maximum() == 1000 && bar->value() > 0);
            QVERIFY(window.isRunning());
            for (const char* name : {"TRunBtn", "CMBFORMAT", "CMBTARGET", "EDTFILE", "TBrowseBtn"}) {
                QVERIFY2(!window.findChild<QWidget*>(name)->isEnabled(), name);
            }
            QTest::keyClick(&window, Qt::Key_Escape);
            QTRY_VERIFY_WITH_TIMEOUT(!window.isRunning(), 60000);
            QVERIFY(window.isVisible());
            QVERIFY(window.findChild<QWidget*>("TRunBtn")->isEnabled());
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!window.isVisible());
        });
        QCOMPARE(Prompts::shown(),
                 QStringList{QStringLiteral("The import of %1 was cancelled: nothing of it was added.")
                                 .arg(m_f->folder.filePath("large.csv"))});
        QCOMPARE(m_f->folder.count("Addresses", "LASTNAME LIKE 'Ek%'"), 0);
    }

    // A file that cannot be read: the error box says why and nothing is written.
    void unreadableFileShowsTheError()
    {
        m_f->folder.writeFile("bad.ics", "not a calendar\r\n");
        runMenu("Import1", [&](TExchange1& window) {
            choose(&window, "CMBFORMAT", "iCalendar (.ics)");
            typeInto(&window, "EDTFILE", m_f->folder.filePath("bad.ics"));
            runAndWait(window);
        });
        QCOMPARE(Prompts::shown().size(), 1);
        QVERIFY2(Prompts::shown().first().contains("it is not an iCalendar file"),
                 qPrintable(Prompts::shown().first()));
        QCOMPARE(m_f->folder.count("ScheduleDetail"), 0);
    }
};

QTEST_MAIN(TestExchangeWindow)
#include "tst_exchange_window.moc"
