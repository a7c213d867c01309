#include "ScriptedLogin.h"
#include "TestFolder.h"

#include "core/storage/DataSet.h"
#include "core/storage/ProgramTables.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString kPassword = QStringLiteral("open sesame");

// The address books of the program's database.
void prepareBooks(DataSet& books)
{
    books.close();
    books.setTableName(QStringLiteral("AddrBook"));
    books.setColumns({QStringLiteral("AddrBookName")});
    books.setSort(QStringLiteral("AddrBookName"));
}

// A protected program folder holding the one address book "Family".
std::unique_ptr<TestFolder> protectedFolder()
{
    auto folder = std::make_unique<TestFolder>(kPassword);
    folder->addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Family"}});
    return folder;
}

// The name of the first address book, or the error that kept BOOKS shut.
QString firstBookOr(const DataSet& books, bool opened)
{
    return opened ? books.text(QStringLiteral("AddrBookName")) : books.lastError();
}

} // namespace

// How the windows open the program's tables: the login rules, driven with a scripted login and no window.
class TestProgramTables : public QObject
{
    Q_OBJECT

private slots:
    void anUnprotectedFileOpensWithoutAsking()
    {
        TestFolder folder;
        ScriptedLogin login{{kPassword}};
        ProgramTables tables(folder.path(), login.prompt());
        DataSet books;
        prepareBooks(books);
        QVERIFY2(tables.openWithLogin(books), qPrintable(books.lastError()));
        prepareBooks(books);
        QVERIFY2(tables.openOnlyAfterLogin(books), qPrintable(books.lastError()));
        prepareBooks(books);
        QVERIFY2(tables.openWithoutAsking(books), qPrintable(books.lastError()));
        QCOMPARE(login.asked, 0);
        QCOMPARE(tables.connectionText(), folder.connectionText());
    }

    // One login opens every table until the start-up forgets the password; the login text stays for the
    // session, and the dialog is shown what the session holds.
    void aPasswordTypedOnceOpensEveryTableUntilItIsForgotten()
    {
        TestFolder folder(kPassword);
        ScriptedLogin login{{kPassword}};
        ProgramTables tables(folder.path(), login.prompt());
        DataSet books;
        for (int table = 0; table < 3; ++table) {
            prepareBooks(books);
            QVERIFY2(tables.openOnlyAfterLogin(books), qPrintable(books.lastError()));
        }
        QCOMPARE(login.asked, 1);
        QCOMPARE(login.lastShown.user, QStringLiteral("Administrator"));
        QCOMPARE(login.lastShown.password, QString());
        QVERIFY(tables.holdsPassword());
        const QString text = tables.connectionText();
        QVERIFY(text.contains(QStringLiteral("Password=open sesame;")));
        QVERIFY(text.contains(QStringLiteral("User ID=Admin;")));

        tables.forgetPassword();
        QVERIFY(!tables.holdsPassword());
        QCOMPARE(tables.connectionText(), text);
        prepareBooks(books);
        QVERIFY(!tables.openOnlyAfterLogin(books)); // the script is used up: the user gives up
        QCOMPARE(login.asked, 2);
        QCOMPARE(login.lastShown.user, QStringLiteral("Administrator"));
        QCOMPARE(login.lastShown.password, QString());
    }

    // Giving up at the login: "retry whatever the login gave" opens on an earlier login's text, "only after a
    // successful login" does not; with no earlier login both keep the first error.
    void givingUpAtTheLogin_data()
    {
        QTest::addColumn<bool>("loggedInBefore");
        QTest::addColumn<bool>("onlyAfterLogin");
        QTest::addColumn<QString>("outcome");
        const QString protectedError = QStringLiteral("The database file %1 is protected by a password.");
        QTest::newRow("no earlier login, any login") << false << false << protectedError;
        QTest::newRow("no earlier login, only after login") << false << true << protectedError;
        QTest::newRow("an earlier login, any login") << true << false << QStringLiteral("Family");
        QTest::newRow("an earlier login, only after login") << true << true << protectedError;
    }

    void givingUpAtTheLogin()
    {
        QFETCH(bool, loggedInBefore);
        QFETCH(bool, onlyAfterLogin);
        QFETCH(QString, outcome);
        const auto folder = protectedFolder();
        ScriptedLogin login{loggedInBefore ? QStringList{kPassword} : QStringList{}};
        ProgramTables tables(folder->path(), login.prompt());
        if (loggedInBefore) {
            QVERIFY(tables.logIn());
            tables.forgetPassword();
        }
        DataSet books;
        prepareBooks(books);
        const bool opened = onlyAfterLogin ? tables.openOnlyAfterLogin(books) : tables.openWithLogin(books);
        QCOMPARE(firstBookOr(books, opened), outcome.arg(folder->databasePath()));
        QCOMPARE(login.asked, loggedInBefore ? 2 : 1);
    }

    void aWrongPasswordIsForgottenSoTheNextTableAsksAgain()
    {
        const auto folder = protectedFolder();
        ScriptedLogin login{{QStringLiteral("guess"), kPassword}};
        ProgramTables tables(folder->path(), login.prompt());
        DataSet books;
        prepareBooks(books);
        QVERIFY(!tables.openOnlyAfterLogin(books));
        QCOMPARE(login.asked, 1);
        QVERIFY2(books.lastError().contains(QStringLiteral("password")), qPrintable(books.lastError()));
        QVERIFY(!tables.holdsPassword());

        prepareBooks(books);
        QVERIFY2(tables.openWithLogin(books), qPrintable(books.lastError()));
        QCOMPARE(login.asked, 2);
        QCOMPARE(books.text(QStringLiteral("AddrBookName")), QStringLiteral("Family"));
    }

    void aMissingFileKeepsThePasswordTyped()
    {
        QTemporaryDir empty;
        ScriptedLogin login{{QStringLiteral("kept")}};
        ProgramTables tables(empty.path(), login.prompt());
        DataSet books;
        for (int table = 0; table < 2; ++table) {
            prepareBooks(books);
            QVERIFY(!tables.openOnlyAfterLogin(books));
        }
        QCOMPARE(login.asked, 1);
        QVERIFY(tables.holdsPassword());
        QVERIFY2(books.lastError().contains(QStringLiteral("cannot be found")), qPrintable(books.lastError()));
    }

    // The printouts' queries never ask: they take an earlier login's text, else the first error.
    void openingWithoutAskingTakesAnEarlierLogin()
    {
        const auto folder = protectedFolder();
        ScriptedLogin login{{kPassword}};
        ProgramTables tables(folder->path(), login.prompt());
        DataSet books;
        prepareBooks(books);
        QVERIFY(!tables.openWithoutAsking(books));
        QCOMPARE(books.lastError(),
                 QStringLiteral("The database file %1 is protected by a password.").arg(folder->databasePath()));
        QCOMPARE(login.asked, 0);

        QVERIFY(tables.logIn());
        tables.forgetPassword();
        prepareBooks(books);
        QVERIFY2(tables.openWithoutAsking(books), qPrintable(books.lastError()));
        QCOMPARE(books.text(QStringLiteral("AddrBookName")), QStringLiteral("Family"));
        QCOMPARE(login.asked, 1);
    }

    // The trees' nodes opened after the start-up: the start-up's login opens them; without one, the user is asked.
    void openingAfterAnEarlierLoginAsksOnlyWithoutOne()
    {
        const auto folder = protectedFolder();
        ScriptedLogin login{{kPassword, kPassword}};
        ProgramTables tables(folder->path(), login.prompt());
        DataSet books;
        prepareBooks(books);
        QVERIFY2(tables.openAfterEarlierLogin(books), qPrintable(books.lastError()));
        QCOMPARE(login.asked, 1);

        tables.forgetPassword();
        prepareBooks(books);
        QVERIFY2(tables.openAfterEarlierLogin(books), qPrintable(books.lastError()));
        QCOMPARE(books.text(QStringLiteral("AddrBookName")), QStringLiteral("Family"));
        QCOMPARE(login.asked, 1);
    }
};

QTEST_GUILESS_MAIN(TestProgramTables)
#include "tst_program_tables.moc"
