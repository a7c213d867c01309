#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "ui/addresses/Address.h"
#include "ui/frame/AddrBook.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QTreeView>

namespace {

QString shown(TAddress1* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

} // namespace

// The names-and-addresses window: one book's people, opened on a name, found by letter and last name.
class TestNamesAndAddresses : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        TestFolder& db = m_f->folder;
        for (const char* book : {"Family", "O'Brien", "Empty"}) {
            db.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", book}, {"AddrBookDesc", "People"}});
        }
        db.addRow(QStringLiteral("AddrType"), {{"TPTYPE", "Friend"}});
        const QList<QStringList> people{{"Family", "Adams", "Ann"},   {"Family", "Baker", "Bob"},
                                        {"Family", "Lee-Hart", "Bob"}, {"Family", "Lee-Hart", "Ann"},
                                        {"O'Brien", "Carter", "Cy"},   {"O'Brien", "Doyle", "Di"}};
        for (const QStringList& person : people) {
            db.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", person[0]}, {"LASTNAME", person[1]}, {"FIRSTNAME", person[2]},
                                                    {"HOMEPHONE", 5551234567.0}});
        }
        m_f->mainWindow();
    }

    void cleanup() { m_f.reset(); }

    void aBookWithoutAddressesOpensOnANewOne()
    {
        TAddress1* window = open("Empty");
        QCOMPARE(window->rows().state(), DataSet::State::Insert);
        QCOMPARE(shown(window, "DBEdit1"), QStringLiteral("Empty"));
        QVERIFY(!window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->isReadOnly());
        QCOMPARE(window->rows().dateTime(QStringLiteral("DateCreated")), QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("DBComboBox2"))->currentText(), QStringLiteral("Friend"));
    }

    void aBookWithAQuoteShowsExactlyItsAddresses()
    {
        TAddress1* window = open("O'Brien");
        QCOMPARE(window->rows().recordCount(), 2);
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Carter"));
        QCOMPARE(window->barValue(), 50);
        QVERIFY(window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->isReadOnly());
    }

    void letterTabsMoveToTheFirstLastNameWithTheLetter()
    {
        globals().SelectedAddress = QStringLiteral("Family - Lee-Hart - Ann - (555) 123-4567");
        TAddress1* window = open("Family");
        auto* tabs = window->findChild<QTabBar*>(QStringLiteral("TabSet1"));
        QCOMPARE(shown(window, "DBEdit3"), QStringLiteral("Ann"));
        tabs->setCurrentIndex(0);
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Lee-Hart"));
        tabs->setCurrentIndex(1);
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Baker"));
        tabs->setCurrentIndex(0);
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Adams"));
        tabs->setCurrentIndex(25);
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Adams"));
    }

    void findFirstShowsTheBoxThenSearchesTheLastName()
    {
        TAddress1* window = open("Family");
        auto* box = window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        QVERIFY(box->isHidden());
        GuiFixture::click(window, QStringLiteral("TFindBtn"));
        QVERIFY(!box->isHidden());
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Adams"));
        box->setText(QStringLiteral(" bak "));
        GuiFixture::click(window, QStringLiteral("TFindBtn"));
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Baker"));
    }

    void aDoubleClickOnANameOpensOnThatName()
    {
        TAddrBook1& main = m_f->mainWindow();
        NavigationModel* tree = main.addressTree();
        const int family = main.FindBookNode(QStringLiteral("Family"));
        int annLeeHart = -1;
        for (int child = 0; child < tree->childCount(family); ++child) {
            annLeeHart = tree->childText(family, child).startsWith(QStringLiteral("Lee-Hart - Ann")) ? child : annLeeHart;
        }
        auto* view = main.findChild<QTreeView*>(QStringLiteral("TreeView1"));
        view->setCurrentIndex(tree->childIndex(family, annLeeHart));
        emit view->doubleClicked(view->currentIndex());
        auto* window = main.findChild<TAddress1*>();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Name & Address - Family - Lee-Hart - Ann - (555) 123-4567"));
        QCOMPARE(shown(window, "DBEdit2") + u' ' + shown(window, "DBEdit3"), QStringLiteral("Lee-Hart Ann"));
    }

    void aSavedNewAddressRebuildsTheTreeAtCloseAnEditedOneDoesNot()
    {
        TAddrBook1& main = m_f->mainWindow();
        const int family = main.FindBookNode(QStringLiteral("Family"));
        TAddress1* edited = open("Family");
        typeInto(edited, QStringLiteral("DBEdit3"), QStringLiteral("Anne"));
        GuiFixture::click(edited, QStringLiteral("TSaveBtn"));
        m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Family"}, {"LASTNAME", "Behind The Back"}});
        edited->parentWidget()->close();
        QCOMPARE(main.addressTree()->childCount(family), 4);

        TAddress1* added = open("Family");
        GuiFixture::click(added, QStringLiteral("TAddBtn"));
        typeInto(added, QStringLiteral("DBEdit2"), QStringLiteral("Zane"));
        GuiFixture::click(added, QStringLiteral("TSaveBtn"));
        added->parentWidget()->close();
        QCOMPARE(main.addressTree()->childCount(family), 6);
        QVERIFY(!globals().AddressesAdded);
    }

    void cutEmptiesOnlyTheFocusedField()
    {
        m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Empty"}, {"LASTNAME", "Cutter"},
                                                         {"BIRTHDATE", "1990-03-05 00:00:00"}, {"CARPHONE", 5559876543.0}});
        TAddress1* window = open("Empty");
        QCOMPARE(shown(window, "DBEdit17"), QStringLiteral("03/05/1990"));
        QCOMPARE(shown(window, "DBEdit15"), QStringLiteral("(555) 987-6543"));
        window->findChild<QLineEdit*>(QStringLiteral("DBEdit17"))->setFocus();
        GuiFixture::trigger(window, QStringLiteral("Cut1"));
        QVERIFY(window->rows().isNull(QStringLiteral("BIRTHDATE")));
        QVERIFY(!window->rows().isNull(QStringLiteral("CARPHONE")));
        window->findChild<QLineEdit*>(QStringLiteral("DBEdit15"))->setFocus();
        GuiFixture::trigger(window, QStringLiteral("Cut1"));
        QVERIFY(window->rows().isNull(QStringLiteral("CARPHONE")));
        QCOMPARE(shown(window, "DBEdit2"), QStringLiteral("Cutter"));
    }

    void aFiveCharacterZipExtensionIsStoredAsFour()
    {
        TAddress1* window = open("O'Brien");
        typeInto(window, QStringLiteral("DBEdit12"), QStringLiteral("12345"));
        GuiFixture::click(window, QStringLiteral("TSaveBtn"));
        QCOMPARE(m_f->folder.scalar(QStringLiteral("SELECT ZIPEXT FROM Addresses WHERE LASTNAME = 'Carter'")).toString(),
                 QStringLiteral("1234"));
    }

    void twoWindowsOnTwoBooksAtOnce()
    {
        TAddrBook1& main = m_f->mainWindow();
        TAddress1* family = open("Family");
        globals().SelectedAddress = QStringLiteral("O'Brien - Doyle - Di - 0");
        TAddress1* obrien = main.openAddressWindow(QStringLiteral("Name & Address - ") + globals().SelectedAddress);
        globals().CurrentAddressBook = QStringLiteral("Family");
        QCOMPARE(family->book(), QStringLiteral("Family"));
        QCOMPARE(obrien->book(), QStringLiteral("Family"));
        QCOMPARE(main.findChild<QComboBox*>(QStringLiteral("CMBADDRESS"))->count(), 2);
        QCOMPARE(main.findChild<QComboBox*>(QStringLiteral("CMBADDRESS"))->itemText(1),
                 QStringLiteral("Name & Address - O'Brien - Doyle - Di - 0"));
        QCOMPARE(family->rows().recordCount(), 4);
    }

private:
    TAddress1* open(const char* book)
    {
        globals().CurrentAddressBook = QString::fromUtf8(book);
        return m_f->mainWindow().openAddressWindow();
    }

    std::unique_ptr<GuiFixture> m_f;
};

QTEST_MAIN(TestNamesAndAddresses)
#include "tst_names_and_addresses.moc"
