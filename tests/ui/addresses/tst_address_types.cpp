/*
 * Drives the address type window through its toolbar buttons and its close, then checks the
 * prompts shown and the rows stored. The database is seeded with three types and two addresses,
 * both in a book named Other Book. Each test gets a fresh fixture and database from init, and
 * cleanup drops them.
 */
#include "GuiFixture.h"

#include "core/storage/DataSet.h"
#include "ui/addresses/AddrType.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#include <QLineEdit>
#include <QTest>

// The address type window: no Save checks, the in-use refusal over all books, a table closed at close.
class TestAddressTypes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        // The third name runs past ten characters; the second address below holds only its first
        // ten, Longer Tha.
        for (const char* type : {"Business", "Family", "Longer Than Ten"}) {
            m_f->folder.addRow(QStringLiteral("AddrType"),
                               {{"TPTYPE", type}, {"TPDESC", QStringLiteral("%1 type").arg(type)}});
        }
        m_f->folder.addRow(QStringLiteral("Addresses"),
                           {{"ADBOOKID", "Other Book"}, {"ADTYPE", "Business"}, {"LASTNAME", "Lee"}});
        m_f->folder.addRow(QStringLiteral("Addresses"),
                           {{"ADBOOKID", "Other Book"}, {"ADTYPE", "Longer Tha"}, {"LASTNAME", "Ray"}});
        m_window = windowOf<TAddrType1>(m_f->mainWindow());
        // The window opens through the main window's menu action and starts on Business, the type
        // the delete and close prompts name.
        GuiFixture::trigger(&m_f->mainWindow(), QStringLiteral("EnterandMaintainAddressTypes1"));
    }

    void cleanup() { m_f.reset(); }

    void aTypeUsedInAnyBookIsNotDeleted()
    {
        QVERIFY(m_window->isVisible());
        // Business is used only by an address in Other Book, so the refusal reaches across books;
        // no confirmation is asked and all three types remain.
        GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        QCOMPARE(Prompts::shown(),
                 QStringList{"   Business uses Addresses - Please Delete Address or change Type from Address Book."});
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrType")), 3);
    }

    void aNameLongerThanTheAddressColumnNeverMatches()
    {
        GuiFixture::click(m_window, QStringLiteral("TLastBtn"));
        // The answer is queued before the click so that the confirmation gets Yes as soon as it is
        // shown.
        Prompts::queueAnswer(true);
        GuiFixture::click(m_window, QStringLiteral("TDeleteBtn"));
        // Longer Than Ten does not equal the stored Longer Tha, so the in-use check finds no
        // address, the confirmation is asked and the type is deleted.
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Delete Address Type - Longer Than Ten ?"});
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrType")), 2);
    }

    void theBarFollowsMovesAndTypesSaveWithoutChecks()
    {
        QCOMPARE(m_window->barValue(), 0);
        GuiFixture::click(m_window, QStringLiteral("TNextBtn"));
        QCOMPARE(m_window->barValue(), 67);
        // Adding keeps the bar where it was. Saving the blank new row runs no checks and shows no
        // prompt, which leaves four types.
        GuiFixture::click(m_window, QStringLiteral("TAddBtn"));
        QCOMPARE(m_window->barValue(), 67);
        GuiFixture::click(m_window, QStringLiteral("TSaveBtn"));
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrType")), 4);
    }

    void closingWithAnUnsavedChangeAsksAndNoDropsIt()
    {
        typeInto(m_window, QStringLiteral("DBEdit2"), QStringLiteral("Unsaved"));
        // No drops the typed description: the close still succeeds, the table is closed, and no
        // row holds that text.
        Prompts::queueAnswer(Prompts::Answer::No);
        QVERIFY(m_window->close());
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Save - Business ?"});
        QVERIFY(!m_window->rows().isOpen());
        QCOMPARE(m_f->folder.count(QStringLiteral("AddrType"), QStringLiteral("TPDESC = 'Unsaved'")), 0);
    }

private:
    std::unique_ptr<GuiFixture> m_f;
    TAddrType1* m_window = nullptr;
};

QTEST_MAIN(TestAddressTypes)
#include "tst_address_types.moc"
