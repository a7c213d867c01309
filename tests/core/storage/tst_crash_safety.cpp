// Killing the program while it saves never damages the file nor loses a row it had saved. The test runs
// itself a second time as the saving program, and kills that one at random moments.

#include "TestFolder.h"

#include "core/storage/DataSet.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>

namespace {

const char* const kSaverVariable = "VARNADESK_SAVE_LOOP";
constexpr int kKills = 10;

// The saving program: appends clip notes for ever through a data set, and prints each name once it is saved.
[[noreturn]] void saveForEver(const QString& connectionText)
{
    DataSet notes;
    notes.setConnectionString(connectionText);
    notes.setTableName(QStringLiteral("NoteBook"));
    notes.setColumns({QStringLiteral("NoteBookName"), QStringLiteral("NoteBookMemo")});
    if (!notes.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(notes.lastError()));
        std::_Exit(2);
    }
    const QString start = QString::number(QRandomGenerator::global()->generate());
    for (int number = 0;; ++number) {
        const QString name = start + u'-' + QString::number(number);
        notes.append();
        notes.setValue(QStringLiteral("NoteBookName"), name);
        notes.setValue(QStringLiteral("NoteBookMemo"), QString(2000, u'x'));
        if (!notes.post()) {
            std::fprintf(stderr, "%s\n", qPrintable(notes.lastError()));
            std::_Exit(3);
        }
        std::printf("%s\n", qPrintable(name));
        std::fflush(stdout);
    }
}

} // namespace

class TestCrashSafety : public QObject
{
    Q_OBJECT

private slots:
    void killedWhileSavingKeepsEverySavedRow_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("unprotected") << QString();
        QTest::newRow("protected") << QStringLiteral("s3cret;{x}");
    }

    void killedWhileSavingKeepsEverySavedRow()
    {
        QFETCH(QString, password);
        TestFolder folder(password);
        QStringList saved;
        for (int kill = 0; kill < kKills; ++kill) {
            QProcess saver;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kSaverVariable), folder.connectionText());
            saver.setProcessEnvironment(environment);
            saver.start(QCoreApplication::applicationFilePath(), {});
            QVERIFY(saver.waitForStarted());
            QVERIFY2(saver.waitForReadyRead(20000), saver.readAllStandardError().constData());
            QTest::qWait(int(QRandomGenerator::global()->bounded(5, 120)));
            saver.kill();
            QVERIFY(saver.waitForFinished());
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
            QStringList lines = QString::fromUtf8(saver.readAllStandardOutput()).split(u'\n');
            lines.removeLast(); // empty, or a line cut by the kill: a name the program had not yet reported
            saved << lines;
        }
        QCOMPARE(folder.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QVERIFY(saved.size() > kKills);
        for (const QString& name : saved) {
            if (folder.count(QStringLiteral("NoteBook"), QStringLiteral("NoteBookName = '%1'").arg(name)) != 1) {
                QFAIL(qPrintable(QStringLiteral("The saved note %1 is not in the file").arg(name)));
            }
        }
    }
};

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kSaverVariable)) {
        saveForEver(qEnvironmentVariable(kSaverVariable));
    }
    TestCrashSafety test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crash_safety.moc"
