#include "core/state/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Where the organiser keeps its data: a folder named on the command line, the executable's own folder when it can
// be written, and otherwise the user's data folder; help pages and pictures come from the installed shared folder
// when the program folder has none of its own.
class TestStartFolder : public QObject
{
    Q_OBJECT

private slots:
    void init() { qputenv("XDG_DATA_HOME", QFile::encodeName(m_home.path())); }

    void theFolderFollowsTheCommandLineThenTheExecutable_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("executableFolder");
        QTest::addColumn<QString>("expected"); // "EXE" and "DATA" stand for the two folders
        QTest::addColumn<bool>("laidDown");
        const QString named = QDir::temp().filePath(QStringLiteral("Named Folder/Varnadesk"));
        QTest::newRow("a writable executable folder, as the README's run command lays out")
            << QStringList{"varnadesk"} << m_program.path() << "EXE" << false;
        QTest::newRow("an installed executable where no file can be made")
            << QStringList{"varnadesk"} << QStringLiteral("/proc") << "DATA" << true;
        QTest::newRow("an executable folder that is gone")
            << QStringList{"varnadesk"} << m_program.filePath(QStringLiteral("gone")) << "DATA" << true;
        QTest::newRow("an installed layout, writable as root's /usr/bin is")
            << QStringList{"varnadesk"} << installedLayout() << "DATA" << true;
        QTest::newRow("a folder named on the command line wins")
            << QStringList{"varnadesk", "--folder", named} << m_program.path() << named << true;
    }

    void theFolderFollowsTheCommandLineThenTheExecutable()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, executableFolder);
        QFETCH(QString, expected);
        QFETCH(bool, laidDown);
        const StartFolder start = chooseStartFolder(arguments, executableFolder);
        QVERIFY2(start.error.isEmpty(), qPrintable(start.error));
        const QString folder =
            expected == QLatin1String("EXE")
                ? executableFolder
                : (expected == QLatin1String("DATA") ? m_home.filePath(QStringLiteral("Varnadesk")) : expected);
        QCOMPARE(start.folder, folder);
        QCOMPARE(start.laidDownAtStart, laidDown);
        QVERIFY(QDir(m_program.path()).entryList(QDir::Hidden | QDir::Files).isEmpty()); // the probe is gone
    }

    void aFolderOptionWithoutItsFolderIsRefused()
    {
        for (const QStringList& arguments :
             {QStringList{"varnadesk", "--folder"}, QStringList{"varnadesk", "--folder", "--other"}}) {
            const StartFolder start = chooseStartFolder(arguments, m_program.path());
            QVERIFY(start.folder.isEmpty());
            QVERIFY(start.error.contains(QStringLiteral("--folder needs the folder")));
        }
    }

    void helpAndPicturesComeFromTheSharedFolderWhenTheProgramFolderHasNone()
    {
        QVERIFY(QDir(m_program.path()).mkpath(QStringLiteral("Help")));
        QFile own(m_program.filePath(QStringLiteral("Help/index.htm")));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        QCOMPARE(sharedFilePath(m_program.path(), QStringLiteral("Help/index.htm")), own.fileName());
        // A page missing from the user's own help folder is missing there, not looked for elsewhere.
        QCOMPARE(sharedFilePath(m_program.path(), QStringLiteral("Help/Missing.htm")),
                 m_program.filePath(QStringLiteral("Help/Missing.htm")));
        QCOMPARE(sharedFilePath(m_program.path(), QStringLiteral("Bmps/Undo.bmp")),
                 QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/../share/varnadesk/Bmps/Undo.bmp")));
    }

private:
    // PREFIX/bin beside PREFIX/share/varnadesk, both writable.
    QString installedLayout()
    {
        QDir prefix(m_installed.path());
        prefix.mkpath(QStringLiteral("bin"));
        prefix.mkpath(QStringLiteral("share/varnadesk/Help"));
        return prefix.filePath(QStringLiteral("bin"));
    }

    QTemporaryDir m_home;
    QTemporaryDir m_installed;
    QTemporaryDir m_program;
};

QTEST_GUILESS_MAIN(TestStartFolder)
#include "tst_start_folder.moc"
