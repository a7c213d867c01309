/*
 * Starts the main window over a database the GuiFixture protects with a password, and checks how
 * the login dialog is answered during start-up. Each test queues its answer with
 * ModalDialog::queue before f.mainWindow() or a Build call shows the dialog. The test then checks
 * the prompts recorded by Prompts, the trees' node counts, the connection text and whether the
 * password is still held. LoginShowings counts each showing of the dialog through an
 * application-wide event filter, so a test can tell whether a later rebuild asked again or reused
 * the login.
 */
#include "GuiFixture.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/LoadForm.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

// What the user does in the login dialog: types PASSWORD and presses the button named BUTTON.
void answerLogin(const QString& password, const QString& button)
{
    // The step must be queued before the code that shows the dialog runs, because it is taken when
    // the dialog appears.
    ModalDialog::queue([password, button](QDialog& dialog) {
        // If some other modal dialog takes the step, this check fails the test instead of typing
        // into the wrong window.
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Login to Database File"));
        dialog.findChild<QLineEdit*>(QStringLiteral("Password"))->setText(password);
        GuiFixture::click(&dialog, button);
    });
}

// Counts how often the login dialog is shown, whether or not a step was queued for it: a showing that finds
// no queued step is given up without a sound.
class LoginShowings : public QObject
{
public:
    // The filter sits on the application, so it also sees dialogs created after this object. The
    // destructor removes it, so it never outlives the counter.
    LoginShowings() { qApp->installEventFilter(this); }
    ~LoginShowings() override { qApp->removeEventFilter(this); }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("TDBLogin1")) {
            ++m_count;
        }
        // Returning false lets the Show event go on as usual; the filter only counts.
        return false;
    }

private:
    int m_count = 0;
};

} // namespace

// A protected database asks for its password once, during start-up.
class TestLogin : public QObject
{
    Q_OBJECT

private slots:
    void theRightPasswordFillsTheTrees()
    {
        GuiFixture f(QStringLiteral("open sesame"));
        answerLogin(QStringLiteral("open sesame"), QStringLiteral("OKBtn1"));
        // Building the main window runs the start-up, which takes the queued answer.
        TAddrBook1& main = f.mainWindow();
        // Zero waiting steps means the login dialog appeared and used the answer.
        QCOMPARE(ModalDialog::waiting(), 0);
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(main.addressTree()->topCount(), 1);
        QCOMPARE(treeOf(main, "TreeView3")->topCount(), 1);
        const QString text = main.tables().connectionText();
        // The password must appear under both connection keys, with the user Admin.
        QVERIFY(text.contains(QStringLiteral("Password=open sesame;")));
        QVERIFY(text.contains(QStringLiteral("PWD=open sesame;")));
        QVERIFY(text.contains(QStringLiteral("User ID=Admin;")));
        QVERIFY(!main.tables().holdsPassword()); // forgotten at the end of the start-up
    }

    void aWrongPasswordShowsTheErrorAndTheNextTableAsksAgain()
    {
        GuiFixture f(QStringLiteral("open sesame"));
        LoginShowings showings;
        answerLogin(QStringLiteral("guess"), QStringLiteral("OKBtn1"));
        TAddrBook1& main = f.mainWindow();
        // A wrong password gives exactly one message, and the book tree stays empty.
        QCOMPARE(Prompts::shown().size(), 1);
        QVERIFY2(Prompts::shown().first().contains(QStringLiteral("password")), qPrintable(Prompts::shown().first()));
        QCOMPARE(main.addressTree()->topCount(), 0);
        QVERIFY(!main.tables().holdsPassword());

        // A fresh answer is queued for the rebuild. The count then goes to 2 showings while the
        // message count stays at 1.
        answerLogin(QStringLiteral("open sesame"), QStringLiteral("OKBtn1"));
        QVERIFY(main.BuildBookNodes());
        QCOMPARE(showings.count(), 2);
        QCOMPARE(Prompts::shown().size(), 1);
        QCOMPARE(main.addressTree()->topCount(), 1);
    }

    // The splash stays on top of every window: it is gone before the login asks for the password, and so before
    // the wrong password's message.
    void theSplashIsGoneBeforeTheLoginAndItsMessage()
    {
        GuiFixture f(QStringLiteral("open sesame"));
        // QPointer because the main window may delete the splash; the guard then reads as null.
        QPointer<QWidget> splash = new TLoadForm1;
        splash->show();
        bool splashOverLogin = true;
        ModalDialog::queue([&splash, &splashOverLogin](QDialog& dialog) {
            // Visibility is recorded at the moment the login is shown, which is the point the test
            // cares about.
            splashOverLogin = splash && splash->isVisible();
            // The keys and the click are sent to the widgets themselves, as a user would, not set
            // through setText.
            QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("Password")), QStringLiteral("guess"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("OKBtn1")), Qt::LeftButton);
        });
        TAddrBook1 main;
        main.setSplash(splash);
        main.show();
        QCOMPARE(ModalDialog::waiting(), 0);
        QVERIFY(!splashOverLogin);
        QCOMPARE(Prompts::shown().size(), 1);
        QVERIFY2(Prompts::shown().first().contains(QStringLiteral("password")), qPrintable(Prompts::shown().first()));
        // Afterwards the splash is either deleted or hidden.
        QVERIFY(!splash || !splash->isVisible());
    }

    void cancelGivesUpWithTheFirstError()
    {
        GuiFixture f(QStringLiteral("open sesame"));
        answerLogin(QString(), QStringLiteral("CancelBtn"));
        TAddrBook1& main = f.mainWindow();
        QCOMPARE(Prompts::shown().size(), 1);
        QVERIFY(Prompts::shown().first().contains(QStringLiteral("protected by a password")));
        QCOMPARE(main.addressTree()->topCount(), 0);
        // Cancelling reports the protection error but does not leave DialogCancelled set for later
        // code.
        QVERIFY(!globals().DialogCancelled);
    }

    void aPasswordTypedOnceServesLaterTables()
    {
        GuiFixture f(QStringLiteral("open sesame"));
        LoginShowings showings;
        answerLogin(QStringLiteral("open sesame"), QStringLiteral("OKBtn1"));
        TAddrBook1& main = f.mainWindow();
        QCOMPARE(showings.count(), 1); // every tree of the start-up
        // Only one answer is queued for the two rebuilds. A count of 2 shows that just one of them
        // asked, and the other used the login already made.
        answerLogin(QStringLiteral("open sesame"), QStringLiteral("OKBtn1"));
        QVERIFY(main.BuildNoteNodes());
        QVERIFY(main.BuildBookNodes());
        QCOMPARE(showings.count(), 2);
        QCOMPARE(ModalDialog::waiting(), 0);
        QCOMPARE(Prompts::shown(), QStringList());
        QCOMPARE(treeOf(main, "TreeView3")->topCount(), 1);
    }

    // The trees read a book when it is opened: after the start-up, with the login the start-up made.
    void aBookOpenedAfterTheStartUpAsksNoPasswordAgain()
    {
        GuiFixture f(QStringLiteral("open sesame"));
        // This row is added before start-up, so the first book has one address to read when it is
        // opened.
        f.folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "*Default"}, {"LASTNAME", "Adams"}});
        LoginShowings showings;
        answerLogin(QStringLiteral("open sesame"), QStringLiteral("OKBtn1"));
        TAddrBook1& main = f.mainWindow();
        QCOMPARE(showings.count(), 1);
        // Asking for the children reads the book now, after the start-up. The count staying at 1
        // shows that the read used the start-up's login.
        QCOMPARE(main.addressTree()->childCount(0), 1);
        QVERIFY2(main.addressTree()->childText(0, 0).startsWith(QStringLiteral("Adams - ")),
                 qPrintable(main.addressTree()->childText(0, 0)));
        QCOMPARE(showings.count(), 1);
        QCOMPARE(Prompts::shown(), QStringList());
    }

    void anUnprotectedDatabaseNeverAsks()
    {
        // No password is given to the fixture, so the database is not protected.
        GuiFixture f;
        LoginShowings showings;
        answerLogin(QStringLiteral("unused"), QStringLiteral("OKBtn1"));
        f.mainWindow();
        // The queued answer is still waiting, because no login dialog appeared to take it.
        QCOMPARE(ModalDialog::waiting(), 1);
        QCOMPARE(showings.count(), 0);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
