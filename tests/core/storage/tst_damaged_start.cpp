// A file whose first bytes were overwritten is called damaged, with its newest backup, and no password is
// asked for it.

#include "ScriptedLogin.h"
#include "TestFolder.h"

#include "core/storage/ConnectionText.h"
#include "core/storage/DataSet.h"
#include "core/storage/ProgramTables.h"

#include <QDir>
#include <QTest>

namespace {

void zeroStart(const QString& path, int bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QCOMPARE(file.write(QByteArray(bytes, '\0')), bytes);
}

} // namespace

class TestDamagedStart : public QObject
{
    Q_OBJECT

private slots:
    void aZeroedStartIsCalledDamaged_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("backedUp");
        QTest::addColumn<int>("zeroed"); // its first bytes: the name of the format, or the whole header
        QTest::newRow("no password, no backup") << QString() << false << 16;
        QTest::newRow("no password, backups") << QString() << true << 16;
        QTest::newRow("a password typed for it") << QStringLiteral("guess") << true << 16;
        QTest::newRow("the whole header") << QString() << true << 100;
    }

    void aZeroedStartIsCalledDamaged()
    {
        QFETCH(QString, password);
        QFETCH(bool, backedUp);
        QFETCH(int, zeroed);
        TestFolder folder;
        if (backedUp) {
            QVERIFY(QDir().mkpath(folder.filePath(QStringLiteral("Backups"))));
            for (const char* copy : {"Backups/Tolvamer-20261210-080000.Mdb", "Backups/Tolvamer-20261212-080000.Mdb"}) {
                QVERIFY(QFile::copy(folder.databasePath(), folder.filePath(QString::fromLatin1(copy))));
            }
        }
        zeroStart(folder.databasePath(), zeroed);

        // The tables name the damage without asking for a password; a password typed for the file, tried on
        // its own, names the damage too, never the password.
        ScriptedLogin login;
        ProgramTables tables(folder.path(), login.prompt());
        DataSet rows;
        rows.setTableName(QStringLiteral("AddrBook"));
        if (password.isEmpty()) {
            QVERIFY(!tables.openWithLogin(rows));
        } else {
            rows.setConnectionString(
                LoginConnectionString(password, QStringLiteral("Admin"), folder.databasePath(), folder.path()));
            QVERIFY(!rows.open());
        }
        const QString error = rows.lastError();
        QVERIFY2(error.contains(QStringLiteral("The database file %1 is damaged").arg(folder.databasePath())),
                 qPrintable(error));
        QVERIFY2(!error.contains(QStringLiteral("password")), qPrintable(error));
        QCOMPARE(login.asked, 0);
        const QString newest = folder.filePath(QStringLiteral("Backups/Tolvamer-20261212-080000.Mdb"));
        QCOMPARE(error.contains(QStringLiteral("The newest backup is %1.").arg(newest)), backedUp);
    }
};

QTEST_GUILESS_MAIN(TestDamagedStart)
#include "tst_damaged_start.moc"
