#include "GuiFixture.h"
#include "MailServers.h"

#include "core/mail/EMailLog.h"
#include "core/mail/MailSession.h"
#include "core/mail/MailSettings.h"
#include "core/state/Clock.h"
#include "core/state/Globals.h"
#include "ui/common/Choosers.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/mail/EMail.h"
#include "ui/mail/MailAddr.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

namespace {

// The attachments of a delivered message as Python's e-mail parser sees them: "name=bytes" for a plain file,
// "name:member=bytes,..." for a zip, one per line.
const char* const kListAttachments = R"(
import email, email.policy, io, sys, zipfile
message = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
for part in message.iter_attachments():
    data = part.get_payload(decode=True)
    name = part.get_filename()
    if name.lower().endswith('.zip'):
        z = zipfile.ZipFile(io.BytesIO(data))
        print(name + ':' + ','.join(i.filename + '=' + z.read(i).decode() for i in z.infolist()))
    else:
        print(name + '=' + data.decode())
)";

// Zip files for received messages, made by Python so that hostile ones can be made too.
const char* const kMakeZip = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w') as z:
    for pair in sys.argv[2:]:
        name, text = pair.split('=', 1)
        z.writestr(name, text)
)";

QByteArray python(const char* script, const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return "python failed: " + process.readAllStandardError();
    }
    return process.readAllStandardOutput();
}

// A message from Ann with one attached file.
QByteArray withAttachment(const QString& fileName, const QByteArray& bytes)
{
    return QStringLiteral("From: Ann Archer <ann@example.com>\r\nTo: tester@example.com\r\nSubject: Files\r\n"
                          "Date: Fri, 11 Dec 2026 09:30:00 -0500\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: multipart/mixed; boundary=\"cut\"\r\n\r\n--cut\r\n"
                          "Content-Type: text/plain\r\n\r\nSee attached\r\n--cut\r\n"
                          "Content-Type: application/octet-stream; name=\"%1\"\r\n"
                          "Content-Disposition: attachment; filename=\"%1\"\r\n"
                          "Content-Transfer-Encoding: base64\r\n\r\n")
               .arg(fileName)
               .toUtf8() +
           bytes.toBase64() + "\r\n--cut--\r\n";
}

QStringList textsOf(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row) {
        texts << list->item(row)->text();
    }
    return texts;
}

} // namespace

// The e-mail window's attachments against real servers: sending files zipped and one by one, the log of what
// was sent, and received files saved and unpacked.
class TestEMailAttachments : public QObject
{
    Q_OBJECT

    std::unique_ptr<MailServers> servers;
    std::unique_ptr<GuiFixture> f;
    TEMail1* window = nullptr;

    template <typename Action> void andWait(const Action& action)
    {
        QSignalSpy done(window, &TEMail1::mailDone);
        action();
        QVERIFY(done.wait(30000));
    }

    QListWidget* list(const char* name) const { return window->findChild<QListWidget*>(name); }
    QComboBox* toBox() const { return window->findChild<QComboBox*>("CMBTOADR"); }
    QString text(const char* name) const { return window->findChild<QLineEdit*>(name)->text(); }

    void showInSendMode()
    {
        andWait([this] { GuiFixture::trigger(&f->mainWindow(), "SendEMail1"); });
    }

    void attach(const QString& path)
    {
        Choosers::queueFile(path);
        GuiFixture::click(window, "OpenAttBtn");
    }

    // Presses KEY on the list's entry ROW.
    static void pressOn(QListWidget* list, int row, Qt::Key key)
    {
        list->setCurrentRow(row);
        list->setFocus();
        QTest::keyClick(list, key);
    }

    QString savedFile(const QString& name) const { return QDir(f->folder.path()).filePath("Attachments/" + name); }

    // Shows the newest message of the inbox.
    void showNewest()
    {
        andWait([this] { GuiFixture::trigger(&f->mainWindow(), "ReceiveEMail1"); });
        QTreeWidget* tree = window->findChild<QTreeWidget*>("TreeView1");
        QTreeWidgetItem* inbox = tree->topLevelItem(0);
        andWait([&] { tree->setCurrentItem(inbox->child(inbox->childCount() - 1)); });
    }

    // Three slow recipients and a file; ACT runs when the first recipient has the message.
    template <typename Act> void sendToThreeSlowly(const Act& act)
    {
        f->folder.writeFile("Notes.txt", "notes");
        showInSendMode();
        attach(f->folder.filePath("Notes.txt"));
        toBox()->setEditText("slow1@example.com;slow2@example.com;slow3@example.com");
        connect(window->findChild<MailSession*>(), &MailSession::progress, this, [act](qint64 done, qint64 total) {
            if (done == 1 && total == 3) {
                act();
            }
        });
    }

private slots:
    void initTestCase()
    {
        servers = std::make_unique<MailServers>();
        QVERIFY2(servers->error().isEmpty(), qPrintable(servers->error()));
    }

    void init()
    {
        f = std::make_unique<GuiFixture>();
        window = windowOf<TEMail1>(f->mainWindow());
        window->trustCertificateAuthorities({servers->caFile()});
        QCOMPARE(saveMailSettings(f->folder.path(), {servers->url("imap"), servers->url("smtp")}), QString());
        ModalDialog::queue([](QDialog& dialog) { // the options keep no password: sign-on asks for it
            dialog.findChild<QLineEdit*>("PasswordEdit")->setText(MailServers::password());
            dialog.accept();
        });
        globals().FromEMailAddress = "me@example.com";
        Clock::setFixed(QDateTime(QDate(2026, 12, 11), QTime(9, 30, 5)));
        Prompts::clearShown();
    }

    void cleanup()
    {
        Clock::setFixed({});
        f.reset();
    }

    void cleanupTestCase() { servers.reset(); }

    // Three files, one in a folder with a dot in its name, go to two recipients as one zip named after the first
    // file, or each on its own; either way the log gains a line for each file and recipient.
    void filesGoZippedOrOneByOneAndAreLogged_data()
    {
        QTest::addColumn<bool>("omitZip");
        QTest::addColumn<QString>("attached");
        QTest::newRow("zipped") << false << "Report.Zip:Report.2012.txt=report,Notes=notes,Photo.jpg=photo\n";
        QTest::newRow("omit zip file") << true << "Report.2012.txt=report\nNotes=notes\nPhoto.jpg=photo\n";
    }
    void filesGoZippedOrOneByOneAndAreLogged()
    {
        QFETCH(bool, omitZip);
        QFETCH(QString, attached);
        const QStringList files{f->folder.filePath("my.docs/Report.2012.txt"), f->folder.filePath("my.docs/Notes"),
                                f->folder.filePath("Photo.jpg")};
        QVERIFY(QDir().mkpath(f->folder.filePath("my.docs")));
        f->folder.writeFile("my.docs/Report.2012.txt", "report");
        f->folder.writeFile("my.docs/Notes", "notes");
        f->folder.writeFile("Photo.jpg", "photo");
        const int before = int(servers->messages().size());
        showInSendMode();
        for (const QString& file : files) {
            attach(file);
        }
        window->findChild<QCheckBox*>("CHKOMITZIP")->setChecked(omitZip);
        toBox()->setEditText("a@example.com;b@example.com");
        andWait([this] { GuiFixture::click(window, "SendBtn"); });
        QVERIFY2(Prompts::shown().isEmpty(), qPrintable(Prompts::shown().join(u'\n')));

        const QList<QByteArray> delivered = servers->messages().mid(before);
        QCOMPARE(delivered.size(), 2);
        for (const QByteArray& message : delivered) {
            f->folder.writeFile("delivered.eml", message);
            QCOMPARE(QString::fromUtf8(python(kListAttachments, {f->folder.filePath("delivered.eml")})), attached);
        }
        const QString zip = f->folder.filePath("my.docs/Report.Zip");
        QCOMPARE(QFileInfo::exists(zip), !omitZip);
        QCOMPARE(text("Text5"), omitZip ? QString() : zip);
        QCOMPARE(textsOf(list("ListBox1")), files); // the same files go with the next message too

        window->close();
        const QByteArray folder = f->folder.path().toUtf8();
        QByteArray expected;
        for (const char* file : {"/my.docs/Report.2012.txt", "/my.docs/Notes", "/Photo.jpg"}) {
            for (const char* address : {"a@example.com", "b@example.com"}) {
                expected += folder + file + " - " + address + " - 12/11/26 9:30:05 AM\r\n";
            }
        }
        QCOMPARE(f->folder.readFile("EMail.Log"), expected);
    }

    // A failed send logs nothing and says why; nothing is zipped from a missing file.
    void aSendThatFailsLogsNothing()
    {
        f->folder.writeFile("Notes.txt", "notes");
        showInSendMode();
        attach(f->folder.filePath("Notes.txt"));
        QVERIFY(QFile::remove(f->folder.filePath("Notes.txt")));
        toBox()->setEditText("a@example.com");
        GuiFixture::click(window, "SendBtn");
        QCOMPARE(Prompts::shown(), QStringList{"EMail could not be sent. The attachment " +
                                               f->folder.filePath("Notes.txt") + " is not a file that can be read. "});
        window->close();
        QCOMPARE(f->folder.readFile("EMail.Log"), QByteArray());
    }

    // Cancel, pressed while the files are being packed, stops the send: no zip, no message, no log line.
    void cancellingWhilePackingSendsNothing()
    {
        showInSendMode();
        for (int n = 0; n < 20; ++n) {
            const QString name = QStringLiteral("Big%1.bin").arg(n);
            f->folder.writeFile(name, QByteArray(4 << 20, char('a' + n)));
            attach(f->folder.filePath(name));
        }
        toBox()->setEditText("a@example.com");
        const int before = int(servers->messages().size());
        andWait([this] {
            GuiFixture::click(window, "SendBtn");
            GuiFixture::click(window, "CancelBtn");
        });
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(servers->messages().size(), before);
        QVERIFY(!QFileInfo::exists(f->folder.filePath("Big0.Zip")));
        window->close();
        QCOMPARE(f->folder.readFile("EMail.Log"), QByteArray());
    }

    // Cancel after the packing, while the second recipient is being sent to: the first has the message, and the
    // log and the message box say so.
    void cancellingMidSendLogsWhatWent()
    {
        const int before = int(servers->messages().size());
        sendToThreeSlowly([this] { GuiFixture::click(window, "CancelBtn"); });
        andWait([this] { GuiFixture::click(window, "SendBtn"); });
        QCOMPARE(Prompts::shown(), QStringList{"Sending was cancelled. 1 of 3 sent. "});
        QTest::qWait(1500); // a message the server took after all would be in the mailbox by now
        QCOMPARE(servers->messages().size(), before + 1);
        window->close();
        QCOMPARE(f->folder.readFile("EMail.Log"),
                 f->folder.filePath("Notes.txt").toUtf8() + " - slow1@example.com - 12/11/26 9:30:05 AM\r\n");
    }

    // Closing during a send stops it, keeps the window until it has stopped, and then writes its log lines.
    void closingDuringASendKeepsItsLogLines()
    {
        sendToThreeSlowly([this] { window->close(); });
        andWait([this] { GuiFixture::click(window, "SendBtn"); });
        QTRY_VERIFY(!window->isVisible());
        QCOMPARE(f->folder.readFile("EMail.Log"),
                 f->folder.filePath("Notes.txt").toUtf8() + " - slow1@example.com - 12/11/26 9:30:05 AM\r\n");
    }

    // Send mode after reading a message starts from the user's own address, without the message's date line and
    // received files, so that nothing goes out as the other person's or with their files.
    void sendModeAfterReadingStartsAfresh()
    {
        for (const char* sub : {"/cur", "/new"}) { // the newest message is this test's own
            QDir messages(servers->maildir() + sub);
            for (const QString& name : messages.entryList(QDir::Files)) {
                QVERIFY(messages.remove(name));
            }
        }
        servers->deliver(withAttachment("Photo.jpg", "photo"));
        showNewest();
        QCOMPARE(textsOf(list("ListBox1")), QStringList{savedFile("Photo.jpg")});
        GuiFixture::click(window, "SRModeBtn");
        QCOMPARE(text("Text2"), QString("me@example.com"));
        QVERIFY(window->findChild<QLabel*>("Label7")->isHidden());
        QCOMPARE(textsOf(list("ListBox1")), QStringList());
        const int before = int(servers->messages().size());
        toBox()->setEditText("a@example.com");
        typeInto(window, "Text3", "Mine");
        andWait([this] { GuiFixture::click(window, "SendBtn"); });
        QVERIFY2(Prompts::shown().isEmpty(), qPrintable(Prompts::shown().join(u'\n')));
        const QByteArray sent = servers->messages().at(before);
        QVERIFY(sent.contains("From: me@example.com\r\n"));
        QVERIFY(!sent.contains("Photo.jpg"));
    }

    // Restoring the window from the task bar is no new showing: what was typed and the unsaved log stay.
    void aMinimizedWindowComesBackAsItWas()
    {
        showInSendMode();
        typeInto(window, "Text3", "Holiday pictures");
        attach("/tmp/Beach.jpg");
        window->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(window->isMinimized());
        window->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(!window->isMinimized());
        QTest::qWait(200); // the restoring show event comes from the window system's queue
        QCOMPARE(text("Text3"), QString("Holiday pictures"));
        QCOMPARE(textsOf(list("ListBox1")), QStringList{"/tmp/Beach.jpg"});
    }

    // The list takes files from the chooser and gives them up after a question, by the keyboard; a double click
    // shows a long path in the hint; the Zip File box takes the chooser's zip path.
    void theListAndTheZipChooser()
    {
        showInSendMode();
        QListWidget* files = list("ListBox1");
        attach("/tmp/one.txt");
        attach("/tmp/two.txt");
        Prompts::queueAnswer(false);
        pressOn(files, 0, Qt::Key_Delete);
        Prompts::queueAnswer(true);
        pressOn(files, 0, Qt::Key_Delete);
        QCOMPARE(Prompts::shown(), QStringList(2, "Do You want to Delete the Attachment - /tmp/one.txt?"));
        QCOMPARE(textsOf(files), QStringList{"/tmp/two.txt"});
        const QPoint onEntry = files->visualItemRect(files->item(0)).center();
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, onEntry); // a double click's first press
        QTest::mouseDClick(files->viewport(), Qt::LeftButton, {}, onEntry);
        QCOMPARE(files->toolTip(), QString("/tmp/two.txt"));

        QLineEdit* zipBox = window->findChild<QLineEdit*>("Text5");
        for (const auto& [chosen, shown] :
             {std::pair{"/tmp/Archive.zip", "/tmp/Archive.zip"}, std::pair{"/tmp/Notes.txt", "/tmp/Notes.txt.Zip"}}) {
            Choosers::queueFile(chosen);
            QTest::mouseDClick(zipBox, Qt::LeftButton);
            QCOMPARE(zipBox->text(), QString(shown));
        }
    }

    // The log shows in the list's place; a line goes after a question; closing writes what is left.
    void theLogTogglesAndLosesALineAfterAQuestion()
    {
        f->folder.writeFile("EMail.Log", "a.txt - x@example.com - 12/1/2026 9:00:00 AM\r\n"
                                         "b.txt - x@example.com - 12/1/2026 9:00:01 AM\r\n"
                                         "c.txt - y@example.com - 12/1/2026 9:00:02 AM");
        showInSendMode();
        QListWidget* log = list("ListBox2");
        QVERIFY(!log->isVisible());
        GuiFixture::click(window, "EMLogBtn");
        QVERIFY(log->isVisible() && !list("ListBox1")->isVisible());
        QCOMPARE(log->count(), 3);
        Prompts::queueAnswer(true);
        pressOn(log, 1, Qt::Key_Delete);
        QCOMPARE(Prompts::shown().last(),
                 QString("Do You want to Delete the EMail Log - b.txt - x@example.com - 12/1/2026 9:00:01 AM?"));
        GuiFixture::click(window, "EMLogBtn");
        QVERIFY(!log->isVisible() && list("ListBox1")->isVisible());
        window->close();
        QCOMPARE(f->folder.readFile("EMail.Log"), QByteArray("a.txt - x@example.com - 12/1/2026 9:00:00 AM\r\n"
                                                             "c.txt - y@example.com - 12/1/2026 9:00:02 AM\r\n"));
    }

    // A log that cannot be written keeps the window open to try again; one that cannot be read is left as it is.
    void aLogThatCannotBeWrittenKeepsTheWindowOpen()
    {
        showInSendMode();
        QVERIFY(QDir().mkpath(f->folder.filePath("EMail.Log")));
        window->close();
        QVERIFY(window->isVisible());
        QCOMPARE(Prompts::shown().size(), 1);
        window->hide();
        GuiFixture::trigger(&f->mainWindow(), "SendEMail1");
        QCOMPARE(Prompts::shown().size(), 2); // the folder cannot be read as a log either
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(QFileInfo(f->folder.filePath("EMail.Log")).isDir());
    }

    // A received zip is unpacked into the folder named after it, and its files listed; another file gets its
    // folder and is listed by its path; a zip reaching outside its folder is refused whole, leaving nothing.
    void receivedFilesAreSavedAndAZipUnpacked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("made");
        QTest::newRow("Pictures.zip") << "Pictures.zip" << QStringList{"Photo.jpg=jpeg", "Map.png=png"}
                                      << QStringList{"Map.png", "Photo.jpg"} << "Pictures/Photo.jpg";
        QTest::newRow("Photo.jpg") << "Photo.jpg" << QStringList() << QStringList{"Photo.jpg"} << "Photo";
        QTest::newRow("a name reaching out")
            << "../../Escape.zip" << QStringList{"Note.txt=note"} << QStringList{"Note.txt"} << "Escape/Note.txt";
        QTest::newRow("a member reaching out")
            << "Evil.zip" << QStringList{"Good.txt=good", "../Evil.txt=evil"} << QStringList() << "Evil";
    }
    void receivedFilesAreSavedAndAZipUnpacked()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, members);
        QFETCH(QStringList, listed);
        QFETCH(QString, made);
        QByteArray bytes = "jpeg";
        if (!members.isEmpty()) {
            python(kMakeZip, QStringList{f->folder.filePath("made.zip")} + members);
            bytes = f->folder.readFile("made.zip");
        }
        servers->deliver(withAttachment(name, bytes));
        showNewest();
        const QString saved = savedFile(QFileInfo(name).fileName());
        QCOMPARE(text("Text5"), saved);
        QCOMPARE(QFileInfo(saved).size(), bytes.size());
        QVERIFY(window->findChild<QLabel*>("Label7")->text().endsWith(" - Attachments - "));
        const bool zipped = !members.isEmpty();
        QCOMPARE(textsOf(list("ListBox1")), zipped ? listed : QStringList{saved});
        const bool refused = listed.isEmpty();
        QCOMPARE(Prompts::shown().size(), refused ? 1 : 0);
        if (refused) { // nothing of it is left behind
            QVERIFY(QDir(savedFile(made)).isEmpty());
            QVERIFY(!QFileInfo::exists(savedFile("Evil.txt")));
        } else {
            QVERIFY(QFileInfo::exists(savedFile(made)));
        }
    }

    // Contacts and the menu show the quick list; Add fills it with the shown message's sender.
    void theQuickListIsShownFromTheWindowAndTheMenu()
    {
        servers->deliver(MailServers::composed("Carl Cole <carl@example.com>", "tester@example.com", "Hi", "Hello"));
        showNewest();
        TMailAddr1* book = window->addressBook();
        GuiFixture::click(window, "AddrAddBtn");
        QVERIFY(book->isVisible());
        QCOMPARE(book->findChild<QLineEdit*>("Text1")->text(), QString("Carl Cole"));
        QCOMPARE(book->findChild<QLineEdit*>("Text2")->text(), QString("carl@example.com"));
        book->close();
        GuiFixture::click(window, "AddrBtn");
        QVERIFY(book->isVisible());
        book->close();
        window->close();
        globals().EMailMode = "R";
        GuiFixture::trigger(&f->mainWindow(), "QuickEMailAddresses1");
        QVERIFY(book->isVisible());
        QCOMPARE(globals().EMailMode, QString("S"));
    }
};

QTEST_MAIN(TestEMailAttachments)
#include "tst_email_attachments.moc"
