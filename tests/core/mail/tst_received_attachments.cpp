#include "FileBytes.h"
#include "core/mail/ReceivedAttachments.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

// The files that come with a received message, kept under safe names in one folder.
class TestReceivedAttachments : public QObject
{
    Q_OBJECT

private slots:
    // A name the sender chose can never place the file outside the folder or hide what it is.
    void namesAreMadeSafe_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "Report 2012.pdf"
                               << "Report 2012.pdf";
        QTest::newRow("up and out") << "../../.bashrc"
                                    << ".bashrc";
        QTest::newRow("windows path") << "C:\\Docs\\Letter.doc"
                                      << "Letter.doc";
        QTest::newRow("absolute") << "/etc/passwd"
                                  << "passwd";
        QTest::newRow("control characters") << "Bad\x01Name\n.txt"
                                            << "BadName.txt";
        QTest::newRow("trailing dots and blanks") << "Notes. . "
                                                  << "Notes";
        QTest::newRow("only dots") << ".."
                                   << "Attachment";
        QTest::newRow("nothing") << ""
                                 << "Attachment";
        QTest::newRow("accents") << "Zoë.txt"
                                 << "Zoë.txt";
    }
    void namesAreMadeSafe()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(ReceivedAttachments::safeFileName(name), safe);
    }

    // Saving the same file again finds it; a different file of the same name is numbered, never replaced.
    void aFileOfTheSameNameIsNeverReplaced()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Attachments");
        const auto first = ReceivedAttachments::save(folder, "Report.2012.pdf", "first");
        const auto again = ReceivedAttachments::save(folder, "Report.2012.pdf", "first");
        const auto other = ReceivedAttachments::save(folder, "Report.2012.pdf", "second");
        const auto third = ReceivedAttachments::save(folder, "Report.2012.pdf", "third");
        QCOMPARE(first.path, folder + "/Report.2012.pdf");
        QCOMPARE(again.path, first.path);
        QCOMPARE(other.path, folder + "/Report.2012 (2).pdf");
        QCOMPARE(third.path, folder + "/Report.2012 (3).pdf");
        QCOMPARE(readBytes(first.path), QByteArray("first"));
        QCOMPARE(readBytes(other.path), QByteArray("second"));
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 3);
    }

    void aFolderThatCannotBeMadeIsReported()
    {
        QTemporaryDir dir;
        writeBytes(dir.filePath("Attachments"), "a file where the folder should be");
        const auto saved = ReceivedAttachments::save(dir.filePath("Attachments"), "a.txt", "bytes");
        QCOMPARE(saved.error, QString("The folder %1 could not be made.").arg(dir.filePath("Attachments")));
    }

    // A file that cannot be written (here one too big for what the disk takes, as on a full disk; tests run as
    // root, so permissions would not stop them) is told, and the files after it are still saved.
    void everyFileThatCanBeSavedIsSaved()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("Attachments");
        const std::vector<AttachedFile> files{
            {"Letter.txt", "letter"}, {"Film.mp4", QByteArray(64 * 1024, 'f')}, {"Photo.jpg", "photo"}};

        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit small = previous;
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        const ReceivedAttachments::SavedFiles saved = ReceivedAttachments::saveAll(folder, files);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);

        QCOMPARE(saved.paths, (QStringList{folder + "/Letter.txt", folder + "/Photo.jpg"}));
        QCOMPARE(saved.errors.size(), 1);
        QVERIFY2(saved.errors[0].startsWith("The attachment could not be saved as " + folder + "/Film.mp4: "),
                 qPrintable(saved.errors[0]));
        QCOMPARE(readBytes(folder + "/Letter.txt"), QByteArray("letter"));
        QCOMPARE(readBytes(folder + "/Photo.jpg"), QByteArray("photo"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{"Letter.txt", "Photo.jpg"}));
    }
};

QTEST_GUILESS_MAIN(TestReceivedAttachments)
#include "tst_received_attachments.moc"
