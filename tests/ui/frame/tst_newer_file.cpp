#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "core/storage/Schema.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QTest>

// A file made by a newer version of the organiser: this one shows what it holds, says so, and writes nothing.
class TestNewerFile : public QObject
{
    Q_OBJECT

    // Runs STATEMENTS on the file at PATH through a connection of its own, as the newer program would.
    static void executeRaw(const QString& path, const QStringList& statements)
    {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        for (const QString& statement : statements) {
            QCOMPARE(sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        }
        sqlite3_close(db);
    }

private slots:
    void itOpensForReadingWithAMessage()
    {
        GuiFixture f;
        executeRaw(f.folder.databasePath(), {QStringLiteral("INSERT INTO AddrBook (AddrBookName) VALUES ('Family')"),
                                             QStringLiteral("INSERT INTO Schedule (ScheduleName) VALUES ('Work')"),
                                             QStringLiteral("INSERT INTO NoteBook (NoteBookName) VALUES ('Ideas')"),
                                             QStringLiteral("PRAGMA user_version = %1").arg(schema::kVersion + 1)});
        const QByteArray before = f.folder.readFile(QStringLiteral("Tolvamer.Mdb"));
        TAddrBook1& main = f.mainWindow();
        QVERIFY2(Prompts::shown().size() == 1, qPrintable(Prompts::shown().join(u'|')));
        QVERIFY2(Prompts::shown().first().contains(QStringLiteral("was made by a newer version of Varnadesk")),
                 qPrintable(Prompts::shown().first()));
        QCOMPARE(main.addressTree()->topCount(), 1);
        QCOMPARE(main.addressTree()->topName(0), QStringLiteral("Family"));
        QCOMPARE(f.folder.readFile(QStringLiteral("Tolvamer.Mdb")), before);
    }
};

QTEST_MAIN(TestNewerFile)
#include "tst_newer_file.moc"
