#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "ui/addresses/BookMain.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#include <QLineEdit>
#include <QTest>

namespace {

QString fieldText(QWidget* window, const char* name)
{
    return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

} // namespace

// The pattern every record window shares, on the address book window.
class TestRecordWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        for (const char* name : {"Alpha", "Family", "Friends"}) {
            m_f->folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", name}, {"AddrBookDesc", QStringLiteral("About %1").arg(name)}});
        }
        m_window = m_f->mainWindow().bookWindow();
    }

    void cleanup() { m_f.reset(); }

    void theBarShowsWhereTheRowStands()
    {
        m_window->show();
        QCOMPARE(m_window->barValue(), 0);
        const QList<std::pair<const char*, int>> steps{{"TNextBtn", 67}, {"TNextBtn", 100}, {"TPreviousBtn", 67},
                                                       {"TPreviousBtn", 33}, {"TLastBtn", 100}, {"TFirstBtn", 0}};
        for (const auto& [button, bar] : steps) {
            GuiFixture::click(m_window, QString::fromLatin1(button));
            QCOMPARE(m_window->barValue(), bar);
        }
    }

    void movingSavesTypedChangesWithoutChecksAndStampsThem()
    {
        m_window->show();
        typeInto(m_window, QStringLiteral("DBEdit2"), QString());
        GuiFixture::click(m_window, QStringLiteral("TNextBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(m_f->folder.scalar(QStringLiteral("SELECT AddrBookDesc FROM AddrBook WHERE AddrBookName = 'Alpha'")).toString(), QString());
        QCOMPARE(m_f->folder.scalar(QStringLiteral("SELECT DateUpdated FROM AddrBook WHERE AddrBookName = 'Alpha'")).toString(),
                 QStringLiteral("2026-12-12 09:30:00"));
    }

    void aNewRowLeftUntouchedIsNeverWritten()
    {
        m_window->show();
        const int books = m_f->folder.count(QStringLiteral("AddrBook"));
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        QVERIFY(!m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"))->isReadOnly());
        QCOMPARE(fieldText(m_window, "DBEdit1"), QString());
        GuiFixture::click(m_window, QStringLiteral("TNextBtn"));
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook")), books);

        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Garden"));
        GuiFixture::click(m_window, QStringLiteral("TCancelBtn"));
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook")), books);
        QVERIFY(!fieldText(m_window, "DBEdit1").isEmpty());
    }

    void theKeyOfASavedRowCannotBeTyped()
    {
        m_window->show();
        auto* key = m_window->findChild<QLineEdit*>(QStringLiteral("DBEdit1"));
        QVERIFY(key->isReadOnly());
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        QVERIFY(!key->isReadOnly());
        typeInto(m_window, QStringLiteral("DBEdit1"), QStringLiteral("Garden"));
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Plants"));
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Garden'")), 1);
        GuiFixture::click(m_window, QStringLiteral("TFirstBtn"));
        QVERIFY(key->isReadOnly());
    }

    void findShowsTheBoxAndSearchesByPrefix()
    {
        m_window->show();
        auto* box = m_window->findChild<QLineEdit*>(QStringLiteral("Edit2"));
        QVERIFY(box->isHidden());
        GuiFixture::click(m_window, QStringLiteral("TFindBtn"));
        QVERIFY(!box->isHidden());
        QCOMPARE(fieldText(m_window, "DBEdit1"), QStringLiteral("Alpha"));
        QTest::keyClicks(box, QStringLiteral("Fam"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(fieldText(m_window, "DBEdit1"), QStringLiteral("Family"));
        box->setText(QStringLiteral("Zz"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(fieldText(m_window, "DBEdit1"), QStringLiteral("Family"));
    }

    void deletingEveryRowLeavesAnEmptyTable()
    {
        m_window->show();
        for (int i = 0; i < 3; ++i) {
            Prompts::queueAnswer(true);
            GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        }
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook")), 0);
        QCOMPARE(m_window->rows().recordCount(), 0);
        QCOMPARE(fieldText(m_window, "DBEdit1"), QString());
    }

    void theSaveChecksStopAtTheFirstFailure_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("blank name") << "   " << "" << "" << "Address Book Name cannot be Blank. " << "DBEdit1";
        QTest::newRow("blank description") << "Garden" << " " << "" << "Address Book Description cannot be Blank. " << "DBEdit2";
        QTest::newRow("missing icon") << "Garden" << "Plants" << "/no/such.bmp" << "Address Book Icon cannot be Found. " << "DBEdit3";
        QTest::newRow("blank icon passes") << "Garden" << "Plants" << "  " << "" << "";
    }

    void theSaveChecksStopAtTheFirstFailure()
    {
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QString, icon);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        m_window->show();
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        typeInto(m_window, QStringLiteral("DBEdit1"), name);
        typeInto(m_window, QStringLiteral("DBEdit2"), description);
        typeInto(m_window, QStringLiteral("DBEdit3"), icon);
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Garden'")), message.isEmpty() ? 1 : 0);
        if (!focused.isEmpty()) {
            QCOMPARE(m_window->focusWidget()->objectName(), focused);
            QCOMPARE(m_window->rows().state(), DataSet::State::Insert);
        }
    }

    void aBookWithAddressesIsNotDeleted()
    {
        m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "family"}, {"LASTNAME", "Smith"}});
        m_window->show();
        GuiFixture::click(m_window, QStringLiteral("TFindBtn"));
        m_window->findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("Family"));
        GuiFixture::click(m_window, QStringLiteral("TFindBtn"));
        GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        QCOMPARE(Prompts::shown(), QStringList{"   Family contains Addresses - Please Delete Addresses from Address Book."});
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Family'")), 1);
    }

    void deletingAsksFirstAndTheTreeFollowsAtClose()
    {
        TAddrBook1& main = m_f->mainWindow();
        const int books = main.FindBookNode(QStringLiteral("Alpha"));
        QVERIFY(books >= 0);
        m_window->show();
        Prompts::queueAnswer(false);
        GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Delete Address Book - Alpha ?"});
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Alpha'")), 1);
        Prompts::queueAnswer(true);
        GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookName = 'Alpha'")), 0);
        QVERIFY(main.FindBookNode(QStringLiteral("Alpha")) >= 0);
        m_window->close();
        QCOMPARE(main.FindBookNode(QStringLiteral("Alpha")), -1);
        QVERIFY(!m_window->isVisible());
    }

    void aChangedDescriptionDoesNotRebuildTheTree()
    {
        TAddrBook1& main = m_f->mainWindow();
        const QString before = main.addressTree()->topText(main.FindBookNode(QStringLiteral("Alpha")));
        m_window->show();
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Changed"));
        GuiFixture::click(m_window, QStringLiteral("TNextBtn"));
        m_window->close();
        QCOMPARE(main.addressTree()->topText(main.FindBookNode(QStringLiteral("Alpha"))), before);
    }

    void theTableStaysOpenAndAPendingChangeIsSavedAtTheNextShow()
    {
        m_window->show();
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Pending"));
        m_window->close();
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookDesc = 'Pending'")), 0);
        m_window->show();
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrBook"), QStringLiteral("AddrBookDesc = 'Pending'")), 1);
    }

private:
    std::unique_ptr<GuiFixture> m_f;
    TBookMain1* m_window = nullptr;
};

QTEST_MAIN(TestRecordWindow)
#include "tst_record_window.moc"
