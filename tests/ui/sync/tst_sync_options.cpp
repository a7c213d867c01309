#include "GuiFixture.h"

#include "core/storage/Database.h"
#include "core/sync/SyncState.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/SetConf.h"
#include "ui/sync/SyncWindow.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// The options dialog shown at its Sync page, active so that its fields take the keys.
TSetConf1* syncPage(TAddrBook1& main)
{
    GuiFixture::trigger(&main, QStringLiteral("SetProgramColors1"));
    auto* dialog = windowOf<TSetConf1>(main);
    auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    tabs->setCurrentIndex(tabs->count() - 1);
    dialog->activateWindow();
    QTest::qVerify(QTest::qWaitForWindowActive(dialog), "qWaitForWindowActive(dialog)", "", __FILE__, __LINE__);
    return dialog;
}

// The account the database file holds, read back as the sync reads it.
std::optional<SyncAccount> storedAccount(const TestFolder& folder)
{
    QString error;
    const auto db = DatabaseConnection::open(folder.connectionText(), error);
    return db ? SyncState::account(*db, error) : std::nullopt;
}

bool hasSyncTables(const TestFolder& folder)
{
    return folder.count(QStringLiteral("sqlite_master"), QStringLiteral("name = 'SyncAccount'")) > 0;
}

// The rows of the list named NAME in ROOT, each as its cells joined by "|".
QStringList rowsOf(const QWidget* root, const QString& name)
{
    QStringList rows;
    const auto* list = root->findChild<QTreeWidget*>(name);
    for (int row = 0; list && row < list->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = list->topLevelItem(row);
        QStringList cells;
        for (int column = 0; column < item->columnCount(); ++column) {
            cells << item->text(column);
        }
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

// The Sync page of the options dialog: the account typed there is what the sync signs on with, checked as File >
// Synchronise... checks it, and a file that has no sync gets no sync tables from an OK.
class TestSyncOptions : public QObject
{
    Q_OBJECT

private slots:
    void okStoresTheAccountTypedAndTheNextOpeningShowsIt()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        TSetConf1* dialog = syncPage(main);
        auto* server = dialog->findChild<QLineEdit*>(QStringLiteral("SyncServerEdit"));
        server->setFocus();
        QTest::keyClicks(server, QStringLiteral(" https://dav.example.com/ann/ "));
        QTest::keyClick(server, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ann"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* interval = dialog->findChild<QSpinBox*>(QStringLiteral("SyncIntervalSpin"));
        QCOMPARE(QApplication::focusWidget(), interval);
        QTest::keyClick(interval, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(interval, QStringLiteral("15"));
        QTest::keyClick(interval, Qt::Key_Return);

        QVERIFY(!dialog->isVisible());
        QVERIFY2(Prompts::shown().isEmpty(), qPrintable(Prompts::shown().join(u'\n')));
        const std::optional<SyncAccount> stored = storedAccount(f.folder);
        QVERIFY(stored);
        QCOMPARE(stored->serverUrl, QStringLiteral("https://dav.example.com/ann/"));
        QCOMPARE(stored->user, QStringLiteral("ann"));
        QCOMPARE(stored->intervalMinutes, 15);

        syncPage(main);
        QCOMPARE(server->text(), QStringLiteral("https://dav.example.com/ann/"));
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("SyncUserEdit"))->text(), QStringLiteral("ann"));
        QCOMPARE(interval->value(), 15);
    }

    void aServerThatIsNoHttpsAddressIsRefused_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("user");
        QTest::newRow("http") << "http://dav.example.com/"
                              << "ann";
        QTest::newRow("garbage") << "dav example com"
                                 << "ann";
        QTest::newRow("no host") << "https://"
                                 << "ann";
        QTest::newRow("no user") << "https://dav.example.com/"
                                 << "";
    }

    // The message of File > Synchronise..., the page shown with the server's field to mend, and nothing saved: not
    // the account, nor the other pages' settings.
    void aServerThatIsNoHttpsAddressIsRefused()
    {
        QFETCH(QString, server);
        QFETCH(QString, user);
        GuiFixture f;
        TSetConf1* dialog = syncPage(f.mainWindow());
        auto* tabs = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        typeInto(dialog, QStringLiteral("SyncServerEdit"), server);
        typeInto(dialog, QStringLiteral("SyncUserEdit"), user);
        tabs->setCurrentIndex(0);
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));

        QVERIFY(dialog->isVisible());
        QCOMPARE(Prompts::shown(), QStringList{"Give the server as an https:// address and the user name. "});
        QCOMPARE(tabs->currentIndex(), tabs->count() - 1);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("SyncServerEdit"));
        QVERIFY(!hasSyncTables(f.folder));
        QVERIFY(!QFile::exists(f.folder.filePath(QStringLiteral("MailSet.Ini"))));
    }

    // Opening the dialog and pressing OK writes no sync tables into a file that has none, and the page left empty
    // asks for nothing.
    void okOnAFileWithoutSyncLeavesItWithout()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        QVERIFY(!hasSyncTables(f.folder));
        TSetConf1* dialog = syncPage(main);
        GuiFixture::click(dialog, QStringLiteral("OKBtn"));
        QVERIFY(!dialog->isVisible());
        QVERIFY2(Prompts::shown().isEmpty(), qPrintable(Prompts::shown().join(u'\n')));
        QVERIFY(!hasSyncTables(f.folder));
    }

    // The books and schedules paired, each with what it is, on the page and in File > Synchronise..., which the page's
    // button opens.
    void thePairingsShowWithWhatEachIs()
    {
        GuiFixture f;
        {
            QString error;
            const auto db = DatabaseConnection::open(f.folder.connectionText(), error);
            QVERIFY2(db, qPrintable(error));
            SyncCollection book{
                0, CollectionKind::AddressBook, QStringLiteral("Friends"), QStringLiteral("/ann/friends/"), {}, false};
            SyncCollection schedule{
                0, CollectionKind::Calendar, QStringLiteral("Work"), QStringLiteral("/ann/work/"), {}, false};
            QCOMPARE(SyncState::savePairing(*db, book), QString());
            QCOMPARE(SyncState::savePairing(*db, schedule), QString());
        }
        const QStringList expected{"Address book|Friends|/ann/friends/", "Schedule|Work|/ann/work/"};
        TAddrBook1& main = f.mainWindow();
        TSetConf1* dialog = syncPage(main);
        QCOMPARE(rowsOf(dialog, QStringLiteral("SyncPairingsList")), expected);

        QVERIFY(!windowOf<SyncWindow>(main));
        GuiFixture::click(dialog, QStringLiteral("SyncBtn"));
        auto* window = windowOf<SyncWindow>(main);
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(rowsOf(window, QStringLiteral("PairingsList")), expected);
    }
};

QTEST_MAIN(TestSyncOptions)
#include "tst_sync_options.moc"
