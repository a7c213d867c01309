#include "DavServer.h"
#include "FakeFrame.h"
#include "GuiFixture.h"

#include "core/mail/MailSettings.h"
#include "core/state/Clock.h"
#include "core/sync/SyncSession.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/sync/SyncStatus.h"
#include "ui/sync/SyncWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace {

const QByteArray kBobRay = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b\r\nN:Ray;Bob;;;\r\nFN:Bob Ray\r\nEND:VCARD\r\n";

// A program folder with the book "Friends", a real server whose authority the e-mail settings name as the user's
// own, and the sync window open on them with the server's address and the user typed in.
struct Scene
{
    Scene()
        : frame(fixture.folder.path())
    {
        fixture.folder.addRow("AddrBook", {{"AddrBookName", "Friends"}});
        MailSettings settings;
        settings.caFile = server.caFile();
        saveMailSettings(fixture.folder.path(), settings);
        window = new SyncWindow(frame, session);
        window->show();
        typeInto(window, "ServerEdit", server.serverUrl().toString());
        typeInto(window, "UserEdit", DavServer::user());
    }

    // The window goes before the session and the frame it holds.
    ~Scene() { delete window; }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Clicks BUTTON and waits for the sync it starts to end.
    bool syncBy(const QString& button)
    {
        QSignalSpy finished(&session, &SyncSession::finished);
        GuiFixture::click(window, button);
        return finished.wait(60000);
    }

    QString report() const { return window->findChild<QPlainTextEdit*>("ReportText")->toPlainText(); }
    QTreeWidget* pairings() const { return window->findChild<QTreeWidget*>("PairingsList"); }

    GuiFixture fixture;
    DavServer server;
    FakeFrame frame;
    SyncSession session;
    SyncWindow* window = nullptr;
};

// Answers the sign-on dialog with PASSWORD, as the user types it.
void answerPassword(const QString& password)
{
    ModalDialog::queue([password](QDialog& dialog) {
        QCOMPARE(dialog.objectName(), QStringLiteral("SyncPassword"));
        auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"));
        QTest::keyClicks(edit, password);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

} // namespace

// File > Synchronise... against a real CardDAV server: the account typed in, the password asked once a session,
// the books paired and synced on the sync thread, the report shown.
class TestSyncWindow : public QObject
{
    Q_OBJECT

private slots:
    void pairsAndSyncsWithThePasswordAskedOnce()
    {
        Scene scene;
        QVERIFY2(scene.server.error().isEmpty(), qPrintable(scene.server.error()));
        scene.fixture.folder.addRow("Addresses", {{"ADBOOKID", "Friends"}, {"LASTNAME", "Lee"}, {"FIRSTNAME", "Ann"}});
        typeInto(scene.window, "ServerEdit", "http://127.0.0.1/");
        GuiFixture::click(scene.window, "SyncBtn");
        QVERIFY2(Prompts::shown().join(u'\n').contains("https://"), qPrintable(Prompts::shown().join(u'\n')));
        QVERIFY(!scene.session.isBusy());

        typeInto(scene.window, "ServerEdit", scene.server.serverUrl().toString());
        answerPassword(DavServer::password());
        QVERIFY(scene.syncBy("PairBtn"));
        QVERIFY2(scene.report().contains("Synchronised.") && scene.report().contains("\"Friends\""),
                 qPrintable(scene.report()));
        QCOMPARE(scene.pairings()->topLevelItemCount(), 1);
        QCOMPARE(scene.pairings()->topLevelItem(0)->text(0), QStringLiteral("Address book"));
        QCOMPARE(scene.pairings()->topLevelItem(0)->text(1), QStringLiteral("Friends"));
        const QString collection = scene.pairings()->topLevelItem(0)->text(2);
        QCOMPARE(scene.server.hrefs(collection).size(), 1);

        // Another device adds a card; the next sync asks for no password and brings it.
        QCOMPARE(scene.server.putResource(collection + "b.vcf", kBobRay), 201);
        QVERIFY(scene.syncBy("SyncBtn"));
        QCOMPARE(ModalDialog::waiting(), 0);
        QCOMPARE(scene.fixture.folder.count("Addresses", "LASTNAME = 'Ray' AND ADBOOKID = 'Friends'"), 1);
    }

    // With the password given this session, the status bar's clock syncs every so many minutes, and says so.
    void theStatusBarSyncsEverySoManyMinutes()
    {
        Scene scene;
        QVERIFY2(scene.server.error().isEmpty(), qPrintable(scene.server.error()));
        SyncStatus status(scene.frame, scene.session);
        auto* interval = scene.window->findChild<QSpinBox*>("IntervalSpin");
        interval->setFocus();
        QTest::keyClick(interval, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(interval, "15");
        answerPassword(DavServer::password());
        QVERIFY(scene.syncBy("PairBtn"));
        auto* text = status.findChild<QLabel*>("SyncStatusText");
        QVERIFY2(text->text().startsWith("Synchronised at"), qPrintable(text->text()));

        status.syncIfDue();
        QVERIFY(!scene.session.isBusy()); // not yet a quarter of an hour
        const QString collection = scene.pairings()->topLevelItem(0)->text(2);
        QCOMPARE(scene.server.putResource(collection + "b.vcf", kBobRay), 201);
        Clock::setFixed(Clock::now().addSecs(16 * 60));
        QSignalSpy finished(&scene.session, &SyncSession::finished);
        status.syncIfDue();
        QVERIFY(scene.session.isBusy());
        QVERIFY(finished.wait(60000));
        QCOMPARE(scene.fixture.folder.count("Addresses", "LASTNAME = 'Ray'"), 1);
    }

    // A refused password is forgotten: the next sync asks again.
    void aRefusedPasswordIsAskedForAgain()
    {
        Scene scene;
        QVERIFY2(scene.server.error().isEmpty(), qPrintable(scene.server.error()));
        answerPassword("wrong");
        QVERIFY(scene.syncBy("PairBtn"));
        QVERIFY(!scene.session.hasPassword());
        QVERIFY(scene.report().contains("The sync stopped"));
        answerPassword(DavServer::password());
        QVERIFY(scene.syncBy("PairBtn"));
        QCOMPARE(ModalDialog::waiting(), 0);
        QCOMPARE(scene.pairings()->topLevelItemCount(), 1);
    }
};

QTEST_MAIN(TestSyncWindow)
#include "tst_sync_window.moc"
