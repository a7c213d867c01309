/*
 * Checks that the connection texts built by BaseConnectionString and LoginConnectionString read
 * back through parseConnectionString with the same path, user and password. Each test builds a
 * text and then parses it, so a change to either builder or to the parser shows up here. The
 * data-driven case puts separators into both the password and the folder, and each must survive
 * the round trip unchanged.
 */
#include "core/storage/ConnectionText.h"

#include <QTest>

class TestConnectionText : public QObject
{
    Q_OBJECT

private slots:
    void theBaseTextNamesTheFileAndNoPassword()
    {
        const ConnectionParams params = parseConnectionString(
            BaseConnectionString(QStringLiteral("/apps/org/Tolvamer.Mdb"), QStringLiteral("/apps/org")));
        QCOMPARE(params.databasePath, QStringLiteral("/apps/org/Tolvamer.Mdb"));
        // The base text carries no password, so the parsed password is a null QString and not some
        // stored value.
        QCOMPARE(params.password, QString());
    }

    void theLoginTextCarriesUserAndPasswordTwice()
    {
        const QString text = LoginConnectionString(QStringLiteral("s3cret"), QStringLiteral("Admin"),
                                                   QStringLiteral("/a/Tolvamer.Mdb"), QStringLiteral("/a"));
        // The password must appear literally under both keys, Password and PWD, so dropping either
        // spelling fails here.
        QVERIFY(text.contains(QStringLiteral("Password=s3cret;")));
        QVERIFY(text.contains(QStringLiteral("PWD=s3cret;")));
        QVERIFY(text.contains(QStringLiteral("User ID=Admin;")));
        QCOMPARE(parseConnectionString(text).user, QStringLiteral("Admin"));
    }

    void valuesWithSeparatorsAreBraced_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("semicolon") << QStringLiteral("a;b");
        QTest::newRow("braces") << QStringLiteral("{x}}y");
        // Leading and trailing blanks belong to the value, so the parser must keep them and not
        // trim them.
        QTest::newRow("equals and blanks") << QStringLiteral(" p=q ");
    }

    void valuesWithSeparatorsAreBraced()
    {
        QFETCH(QString, password);
        // The folder holds a semicolon as well, so the path needs the same bracing as the
        // password.
        const QString path = QStringLiteral("/odd;folder/Tolvamer.Mdb");
        const ConnectionParams params = parseConnectionString(
            LoginConnectionString(password, QStringLiteral("Admin"), path, QStringLiteral("/odd;folder")));
        QCOMPARE(params.password, password);
        QCOMPARE(params.databasePath, path);
    }
};

QTEST_GUILESS_MAIN(TestConnectionText)
#include "tst_connection_text.moc"
