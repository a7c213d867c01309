#include "GuiFixture.h"
#include "HostileServers.h"
#include "MailServers.h"

#include "core/mail/MailSettings.h"
#include "core/state/Globals.h"
#include "ui/common/Choosers.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/SetConf.h"
#include "ui/mail/EMail.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

// The e-mail window against real servers on 127.0.0.1: receiving, showing, sending, replying, forwarding
// and deleting, with the failures it reports.
class TestEMailWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<GuiFixture> f;
    std::unique_ptr<MailServers> servers;
    TEMail1* window = nullptr;

    // The options keep the servers' URLs without the password, which sign-on asks for.
    void useServers(const QString& store, const QString& transport)
    {
        QCOMPARE(saveMailSettings(f->folder.path(), {store, transport}), QString());
    }

    static void answerPassword(const QString& password)
    {
        ModalDialog::queue([password](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("PasswordEdit")->setText(password);
            dialog.accept();
        });
    }

    // Runs ACTION and waits until the window has shown the mail service's answer.
    template <typename Action> void andWait(const Action& action)
    {
        QSignalSpy done(window, &TEMail1::mailDone);
        action();
        QVERIFY(done.wait(30000));
    }

    QTreeWidget* tree() const { return window->findChild<QTreeWidget*>("TreeView1"); }
    QComboBox* toBox() const { return window->findChild<QComboBox*>("CMBTOADR"); }
    QString text(const char* name) const { return window->findChild<QLineEdit*>(name)->text(); }
    QPlainTextEdit* messageBox() const { return window->findChild<QPlainTextEdit*>("Text4"); }

    static QStringList childTexts(QTreeWidgetItem* node)
    {
        QStringList texts;
        for (int index = 0; index < node->childCount(); ++index) {
            texts << node->child(index)->text(0);
        }
        return texts;
    }

    void receive()
    {
        andWait([this] { GuiFixture::trigger(&f->mainWindow(), "ReceiveEMail1"); });
    }

    void refresh()
    {
        andWait([this] { GuiFixture::click(window, "RecvBtn"); });
    }

    void show(int inboxIndex)
    {
        andWait([&] { tree()->setCurrentItem(tree()->topLevelItem(0)->child(inboxIndex)); });
    }

    void deliverThree()
    {
        servers->deliver(
            MailServers::composed("Ann Archer <ann@example.com>", "tester@example.com", "First", "Text one"), true);
        servers->deliver(MailServers::composed("bob@example.com", "tester@example.com", "Second",
                                               "Line one of two\r\nLine two of two"));
        servers->deliver(MailServers::composed("Carl <carl@example.com>", "tester@example.com", "Third", "Text three"));
    }

    // The To header of each delivered message, decoded enough to read the address part.
    QStringList deliveredTo() const
    {
        QStringList to;
        for (const QByteArray& message : servers->messages()) {
            const QRegularExpressionMatch match =
                QRegularExpression("^To: (.*)$", QRegularExpression::MultilineOption).match(QString::fromUtf8(message));
            to << match.captured(1).trimmed();
        }
        return to;
    }

    // Shows the window in send mode (waiting for the inbox it lists on showing, when a store is set) and fills
    // in a message.
    void compose(const QString& to, const QString& subject, const QString& message, bool listsInbox = true)
    {
        if (listsInbox) {
            andWait([this] { GuiFixture::trigger(&f->mainWindow(), "SendEMail1"); });
        } else {
            GuiFixture::trigger(&f->mainWindow(), "SendEMail1");
        }
        toBox()->setEditText(to);
        typeInto(window, "Text3", subject);
        messageBox()->setPlainText(message);
    }

private slots:
    void init()
    {
        servers = std::make_unique<MailServers>();
        QVERIFY2(servers->error().isEmpty(), qPrintable(servers->error()));
        f = std::make_unique<GuiFixture>();
        window = windowOf<TEMail1>(f->mainWindow());
        window->trustCertificateAuthorities({servers->caFile()});
        useServers(servers->url("imap", false), servers->url("smtp", false));
        answerPassword(MailServers::password());
        Prompts::clearShown(); // what the main window said while starting is not the e-mail window's
    }

    void cleanup()
    {
        f.reset();
        servers.reset();
    }

    void receivingListsUnreadAndAllMessages()
    {
        deliverThree();
        receive();
        QVERIFY(window->isVisible());
        QCOMPARE(globals().EMailMode, QString("R"));
        QCOMPARE(window->findChild<QToolButton*>("SRModeBtn")->text(), QString("Receive Mode"));
        QCOMPARE(tree()->topLevelItemCount(), 3);
        QCOMPARE(tree()->topLevelItem(0)->text(0), QString("InBox"));
        QCOMPARE(tree()->topLevelItem(1)->text(0), QString("UnRead"));
        QCOMPARE(tree()->topLevelItem(2)->text(0), QString("Sent Messages"));
        QCOMPARE(childTexts(tree()->topLevelItem(0)),
                 (QStringList{"Ann Archer | First", "bob@example.com | Second", "Carl | Third"}));
        QCOMPARE(childTexts(tree()->topLevelItem(1)), (QStringList{"bob@example.com | Second", "Carl | Third"}));
        QCOMPARE(tree()->topLevelItem(2)->childCount(), 0);
        QVERIFY(tree()->topLevelItem(0)->isExpanded());
        QCOMPARE(tree()->currentItem(), tree()->topLevelItem(2));
        QVERIFY(Prompts::shown().isEmpty());
    }

    void theEMailButtonsAndPictureSetTheMode()
    {
        GuiFixture::click(&f->mainWindow(), "EMailImage");
        QCOMPARE(globals().EMailMode, QString("S"));
        QVERIFY(window->findChild<QToolButton*>("SRModeBtn")->isChecked());
        QCOMPARE(window->findChild<QToolButton*>("SRModeBtn")->text(), QString("Send Mode"));
        window->hide();
        GuiFixture::click(&f->mainWindow(), "EMailBtn");
        QCOMPARE(globals().EMailMode, QString("R"));
        QVERIFY(!window->findChild<QToolButton*>("SRModeBtn")->isChecked());
    }

    void showingAMessageFillsTheBoxes()
    {
        deliverThree();
        receive();
        QVERIFY(!window->findChild<QLabel*>("Label7")->isVisible());
        show(1);
        QCOMPARE(toBox()->currentText(), QString("tester@example.com"));
        QCOMPARE(text("Text2"), QString("bob@example.com"));
        QCOMPARE(text("Text3"), QString("Second"));
        QCOMPARE(messageBox()->toPlainText(), QString("Line one of two\nLine two of two"));
        QVERIFY(window->findChild<QLabel*>("Label7")->isVisible());
        QCOMPARE(window->findChild<QLabel*>("Label7")->text(), QString("2026/12/11 09:30"));

        // A node under "UnRead" leaves the shown message as it is.
        tree()->setCurrentItem(tree()->topLevelItem(1)->child(1));
        QCoreApplication::processEvents();
        QCOMPARE(text("Text3"), QString("Second"));
    }

    void sendingGoesToEachRecipientInOrder_data()
    {
        QTest::addColumn<QString>("toText");
        QTest::addColumn<QStringList>("delivered");
        // The address is the To header's whole text: no encoded display name repeats it.
        QTest::newRow("a; b; c") << "a@example.com;b@example.com;c@example.com"
                                 << QStringList{"a@example.com", "b@example.com", "c@example.com"};
        QTest::newRow("a;b; sends two") << "a@example.com;b@example.com;"
                                        << QStringList{"a@example.com", "b@example.com"};
        QTest::newRow("a; b without the blank")
            << "a@example.com; b@example.com" << QStringList{"a@example.com", "b@example.com"};
    }
    void sendingGoesToEachRecipientInOrder()
    {
        QFETCH(QString, toText);
        QFETCH(QStringList, delivered);
        globals().FromEMailAddress = "me@example.com";
        compose(toText, "Greetings", "First line\nSecond line");
        QCOMPARE(text("Text2"), QString("me@example.com"));
        andWait([this] { GuiFixture::click(window, "SendBtn"); });
        QVERIFY2(Prompts::shown().isEmpty(), qPrintable(Prompts::shown().join(u'\n')));
        QCOMPARE(deliveredTo(), delivered);
        const QByteArray last = servers->messages().last();
        QVERIFY(last.contains("Subject: Greetings\r\n"));
        QVERIFY(last.contains("\r\n\r\nFirst line\r\nSecond line\r\n"));
    }

    // A message sent from the window arrives in the inbox that the window lists, over IMAP and over POP3.
    void aSentMessageArrivesInTheInbox_data()
    {
        QTest::addColumn<QString>("store");
        QTest::newRow("imap") << "imap";
        QTest::newRow("pop3") << "pop3";
    }
    void aSentMessageArrivesInTheInbox()
    {
        QFETCH(QString, store);
        useServers(servers->url(store, false), servers->url("smtp", false));
        globals().FromEMailAddress = "me@example.com";
        compose("tester@example.com", "Round trip", "Out and back");
        andWait([this] { GuiFixture::click(window, "SendBtn"); });
        andWait([this] { GuiFixture::click(window, "RecvBtn"); });
        QCOMPARE(childTexts(tree()->topLevelItem(0)), QStringList{"me@example.com | Round trip"});
        show(0);
        QCOMPARE(messageBox()->toPlainText(), QString("Out and back"));
    }

    // Reply and Forward send nothing themselves: they start a message in send mode, from the user's own address,
    // with the received text quoted below a blank line, for the user to finish and send.
    void replyAndForwardStartAMessageForTheUser()
    {
        globals().FromEMailAddress = "me@example.com";
        deliverThree();
        servers->deliver(MailServers::composed("dan@example.com", "tester@example.com", "RE: Fourth", "Answer"));
        receive();
        show(1);
        GuiFixture::click(window, "ReplyBtn");
        QCOMPARE(servers->messages().size(), 4);
        QVERIFY(window->findChild<QToolButton*>("SRModeBtn")->isChecked());
        QCOMPARE(toBox()->currentText(), QString("bob@example.com"));
        QCOMPARE(text("Text2"), QString("me@example.com"));
        QCOMPARE(text("Text3"), QString("Re: Second"));
        QCOMPARE(messageBox()->toPlainText(),
                 QString("\n\nbob@example.com wrote:\n> Line one of two\n> Line two of two\n"));
        QVERIFY(window->findChild<QLabel*>("Label7")->isHidden());

        QTest::keyClicks(messageBox(), "Thank you");
        andWait([this] { GuiFixture::click(window, "SendBtn"); });
        QCOMPARE(deliveredTo().last(), QString("bob@example.com"));
        const QByteArray reply = servers->messages().last();
        QVERIFY(reply.contains("Subject: Re: Second\r\n"));
        QVERIFY(reply.contains("From: me@example.com\r\n"));
        QVERIFY(reply.contains("\r\n\r\nThank you\r\n\r\nbob@example.com wrote:\r\n> Line one of two\r\n"));
        QCOMPARE(childTexts(tree()->topLevelItem(2)), QStringList{"bob@example.com | Re: Second"});

        refresh();
        show(3);
        GuiFixture::click(window, "ReplyBtn");
        QCOMPARE(text("Text3"), QString("RE: Fourth")); // the prefix is added once
        refresh();
        show(1);
        GuiFixture::click(window, "ForwardBtn");
        QCOMPARE(toBox()->currentText(), QString());
        QCOMPARE(text("Text3"), QString("Fwd: Second"));
        QVERIFY(messageBox()->toPlainText().endsWith("> Line two of two\n"));
        QCOMPARE(servers->messages().size(), 5);
        QVERIFY(Prompts::shown().isEmpty());
    }

    // While a job runs, the buttons that would start another are idle: a double click on Send sends once.
    void aDoubleClickOnSendSendsOnce()
    {
        globals().FromEMailAddress = "me@example.com";
        compose("slow@example.com", "Once", "Only once");
        andWait([this] {
            GuiFixture::click(window, "SendBtn");
            QVERIFY(!window->findChild<QToolButton*>("SendBtn")->isEnabled());
            QTest::mouseDClick(window->findChild<QToolButton*>("SendBtn"), Qt::LeftButton);
            QVERIFY(!window->findChild<QToolButton*>("ReplyBtn")->isEnabled());
        });
        QTest::qWait(1500);
        QCOMPARE(servers->messages().size(), 1);
        QVERIFY(window->findChild<QToolButton*>("SendBtn")->isEnabled());
    }

    // A refresh leaves no earlier message in the boxes; the tree has its three folders even without a store.
    void aRefreshClearsTheShownMessage()
    {
        deliverThree();
        receive();
        show(1);
        refresh();
        QCOMPARE(text("Text2"), QString());
        QCOMPARE(text("Text3"), QString());
        QCOMPARE(messageBox()->toPlainText(), QString());
        QVERIFY(window->findChild<QLabel*>("Label7")->isHidden());

        window->close();
        useServers({}, servers->url("smtp", false));
        GuiFixture::trigger(&f->mainWindow(), "SendEMail1");
        QCOMPARE(tree()->topLevelItemCount(), 3);
        QCOMPARE(tree()->topLevelItem(2)->text(0), QString("Sent Messages"));
        QVERIFY(Prompts::shown().isEmpty());
    }

    void deleteAsksFirst()
    {
        deliverThree();
        receive();
        show(1);
        Prompts::queueAnswer(false);
        QTest::keyClick(tree(), Qt::Key_Delete);
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Delete the Message - bob@example.comSecond?"});
        QCOMPARE(servers->messages().size(), 3);

        Prompts::queueAnswer(true);
        andWait([this] { QTest::keyClick(tree(), Qt::Key_Delete); });
        QCOMPARE(childTexts(tree()->topLevelItem(0)), (QStringList{"Ann Archer | First", "Carl | Third"}));
        QCOMPARE(servers->messages().size(), 2);
    }

    // While the question is open a refresh replaces the listing and another program removes the first message:
    // Yes still deletes the message the question named, and nothing else.
    void deleteRemovesTheMessageItNamedWhateverHappensMeanwhile()
    {
        deliverThree();
        receive();
        show(1);
        Prompts::queueAnswer(true);
        Prompts::whileAsking([this] {
            servers->removeMessage("First");
            andWait([this] { GuiFixture::click(window, "RecvBtn"); });
        });
        andWait([this] { QTest::keyClick(tree(), Qt::Key_Delete); });
        QCOMPARE(Prompts::shown(), QStringList{"Do You want to Delete the Message - bob@example.comSecond?"});
        QCOMPARE(childTexts(tree()->topLevelItem(0)), QStringList{"Carl | Third"});
        QCOMPARE(servers->messages().size(), 1);
    }

    // Delete while a listing runs is refused: the listing would replace what the question names.
    void deleteWaitsForARunningListing()
    {
        deliverThree();
        receive();
        show(1);
        andWait([this] {
            GuiFixture::click(window, "RecvBtn");
            tree()->setCurrentItem(tree()->topLevelItem(0)->child(1));
            QTest::keyClick(tree(), Qt::Key_Delete);
        });
        QCOMPARE(Prompts::shown(), QStringList{"Wait until the mail server has answered, or press Cancel. "});
        QCOMPARE(servers->messages().size(), 3);
    }

    // A line that drops mid-listing shows what was read, marked and told as incomplete, not as the whole inbox.
    void aListingThatBreaksOffIsShownAsIncomplete()
    {
        servers->deliverMany(1200);
        const LineDropper dropper(servers->port("imap"), 200000);
        QVERIFY2(dropper.error().isEmpty(), qPrintable(dropper.error()));
        useServers(QStringLiteral("imap://tester@127.0.0.1:%1").arg(dropper.port()), servers->url("smtp", false));
        receive();
        QTreeWidgetItem* inbox = tree()->topLevelItem(0);
        const int listed = inbox->childCount();
        QVERIFY2(listed > 0 && listed < 1200, qPrintable(QString::number(listed)));
        QCOMPARE(Prompts::shown().size(), 1);
        const QString told =
            QStringLiteral("The InBox is listed incomplete: %1 of 1200 messages were read. ").arg(listed);
        QVERIFY2(Prompts::shown().first().startsWith(told), qPrintable(Prompts::shown().first()));
        QVERIFY(inbox->font(0).italic());
        QCOMPARE(inbox->toolTip(0), QStringLiteral("Incomplete: %1 of 1200 messages listed").arg(listed));
    }

    void failuresAreReportedInOneMessage_data()
    {
        QTest::addColumn<QString>("store");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "imap://tester@127.0.0.1:%imap"
                                        << "wrong"
                                        << "EMail could not be received. The mail server refused the user name or "
                                           "the password. ";
        QTest::newRow("server down") << "imap://tester@127.0.0.1:%closed"
                                     << "secret"
                                     << "EMail could not be received. The mail server cannot be reached";
        QTest::newRow("unverified certificate") << "imaps://tester@127.0.0.1:%imaps"
                                                << "secret"
                                                << "EMail could not be received. The mail server's certificate "
                                                   "could not be verified, so the connection was refused";
    }
    void failuresAreReportedInOneMessage()
    {
        QFETCH(QString, store);
        QFETCH(QString, password);
        QFETCH(QString, message);
        store.replace("%imaps", QString::number(servers->port("imaps")));
        store.replace("%imap", QString::number(servers->port("imap")));
        store.replace("%closed", QString::number(MailServers::closedPort()));
        if (store.startsWith("imaps")) {
            window->trustCertificateAuthorities({}); // the system's authorities only: the test's is unknown
        }
        useServers(store, servers->url("smtp", false));
        ModalDialog::script(); // drops the password queued for every case
        answerPassword(password);
        deliverThree();
        receive();
        QCOMPARE(Prompts::shown().size(), 1);
        QVERIFY2(Prompts::shown().first().startsWith(message), qPrintable(Prompts::shown().first()));
        QCOMPARE(tree()->topLevelItem(0)->childCount(), 0);
    }

    void aFailedSendIsReported()
    {
        useServers({}, servers->url("smtp", false));
        ModalDialog::script();
        answerPassword("wrong");
        globals().FromEMailAddress = "me@example.com";
        compose("a@example.com;b@example.com", "Hi", "Text", false);
        andWait([this] { GuiFixture::click(window, "SendBtn"); });
        QCOMPARE(Prompts::shown(), QStringList{"EMail could not be sent. 0 of 2 sent. The mail server refused the "
                                               "user name or the password. "});
        QVERIFY(servers->messages().isEmpty());
    }

    void aLineBreakInTheSubjectIsRefused()
    {
        globals().FromEMailAddress = "me@example.com";
        compose("a@example.com", "Hi", "Text");
        window->findChild<QLineEdit*>("Text3")->setText("Hi\nBcc: b@example.com");
        GuiFixture::click(window, "SendBtn");
        QCOMPARE(Prompts::shown(), QStringList{"EMail could not be sent. The Subject cannot hold a line break. "});
        QVERIFY(servers->messages().isEmpty());
    }

    // A password typed into a server URL of the options never reaches MailSet.Ini; the password left out of the
    // URL is asked for once and kept for the session.
    void signOnAsksForAMissingPassword()
    {
        auto* options = windowOf<TSetConf1>(f->mainWindow());
        options->show();
        typeInto(options, "StoreUrlEdit", servers->url("imap"));
        typeInto(options, "TransportUrlEdit", servers->url("smtp"));
        GuiFixture::click(options, "OKBtn");
        QVERIFY(!options->isVisible());
        const QString saved = servers->url("imap", false) + "\r\n" + servers->url("smtp", false) + "\r\n";
        QCOMPARE(f->folder.readFile(kMailSettingsFile), (saved + "STARTTLS\r\nSTARTTLS\r\n\r\n").toUtf8());
        deliverThree();
        receive();
        QCOMPARE(ModalDialog::waiting(), 0);
        QCOMPARE(tree()->topLevelItem(0)->childCount(), 3);
        andWait([this] { GuiFixture::click(window, "RecvBtn"); });
        QCOMPARE(tree()->topLevelItem(0)->childCount(), 3);
        QVERIFY(Prompts::shown().isEmpty());
    }

    void theToBoxKeepsWhatEnterAddsOnce()
    {
        GuiFixture::trigger(&f->mainWindow(), "SendEMail1");
        QTest::keyClick(toBox()->lineEdit(), Qt::Key_Return);
        QCOMPARE(toBox()->count(), 0);
        toBox()->setEditText("ann@example.com");
        QTest::keyClick(toBox()->lineEdit(), Qt::Key_Return);
        toBox()->setEditText("ANN@example.com");
        QTest::keyClick(toBox()->lineEdit(), Qt::Key_Return);
        QCOMPARE(toBox()->count(), 1);
        QCOMPARE(toBox()->itemText(0), QString("ann@example.com"));
    }

    void addAllAppendsTheEntriesNotYetListed()
    {
        globals().ToEMailAddresses[0] = "Bob@example.com";
        globals().ToEMailAddresses[3] = "carl@example.com";
        GuiFixture::trigger(&f->mainWindow(), "SendEMail1");
        window->hide();
        GuiFixture::trigger(&f->mainWindow(), "SendEMail1"); // shown twice: each quick address listed once
        QCOMPARE(toBox()->count(), 2);
        toBox()->setEditText("bob@example.com");
        GuiFixture::click(window, "AllToBtn");
        QCOMPARE(toBox()->currentText(), QString("bob@example.com;carl@example.com"));
        toBox()->setEditText(" ");
        GuiFixture::click(window, "AllToBtn");
        QCOMPARE(toBox()->currentText(), QString("Bob@example.com;carl@example.com"));
    }

    void aTextFileBecomesTheMessage()
    {
        f->folder.writeFile("note.txt", "Dear Ann,\nSee you soon.\n");
        GuiFixture::trigger(&f->mainWindow(), "SendEMail1");
        Choosers::queueFile(f->folder.filePath("note.txt"));
        GuiFixture::click(window, "OpnMsgBtn");
        QCOMPARE(messageBox()->toPlainText(), QString("Dear Ann,\nSee you soon.\n"));
    }

    void theOptionsKeepTheServersWithoutPasswords()
    {
        auto* options = windowOf<TSetConf1>(f->mainWindow());
        options->show();
        typeInto(options, "StoreUrlEdit", "http://mail.example.com");
        GuiFixture::click(options, "OKBtn");
        QVERIFY(options->isVisible());
        QVERIFY(Prompts::shown().last().startsWith("The Receive Server must be a URL beginning maildir://"));
        typeInto(options, "StoreUrlEdit", "imaps://ann:hush@mail.example.com");
        typeInto(options, "TransportUrlEdit", "smtp://ann@mail.example.com:587");
        GuiFixture::click(options, "OKBtn");
        QVERIFY(!options->isVisible());
        QCOMPARE(f->folder.readFile(kMailSettingsFile),
                 QByteArray(
                     "imaps://ann@mail.example.com\r\nsmtp://ann@mail.example.com:587\r\nSSL/TLS\r\nSTARTTLS\r\n\r\n"));
        options->show();
        QCOMPARE(options->findChild<QLineEdit*>("StoreUrlEdit")->text(), QString("imaps://ann@mail.example.com"));
    }
};

QTEST_MAIN(TestEMailWindow)
#include "tst_email_window.moc"
