/*
 * Drives the e-mail window's To box by key presses and checks the completion popup it shows. For
 * each test, init seeds the following: four address rows across two books, a two-line quick list
 * file and the first drop-down address in the globals. It then opens the window through the main
 * window's SendEMail1 action, gives the box's line edit the focus and empties its text. The
 * helpers find the box by object name and reach the popup through the line edit's completer, so
 * every check reads the rows the user would see.
 */
#include "GuiFixture.h"

#include "core/mail/QuickAddresses.h"
#include "core/state/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/mail/AddressCompleter.h"
#include "ui/mail/EMail.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// The e-mail window's To box completes names and addresses from every address book, the quick list and its own
// drop-down list, without a mail server.
class TestToBoxCompletion : public QObject
{
    Q_OBJECT

    std::unique_ptr<GuiFixture> m_f;
    // Found under the main window in init and used only until cleanup drops the fixture that holds
    // it.
    TEMail1* m_window = nullptr;

    // Looked up by object name on every call instead of being kept, so it always reads the box of
    // the current window.
    QComboBox* toBox() const { return m_window->findChild<QComboBox*>(QStringLiteral("CMBTOADR")); }
    QAbstractItemView* suggestions() const { return toBox()->lineEdit()->completer()->popup(); }

    // Stays empty while the popup is hidden, so a check for no matches also passes when nothing
    // popped up; otherwise it gives column 0 of each model row, in row order.
    QStringList shownSuggestions() const
    {
        QStringList shown;
        if (suggestions()->isVisible()) {
            for (int row = 0; row < suggestions()->model()->rowCount(); ++row) {
                shown << suggestions()->model()->index(row, 0).data().toString();
            }
        }
        return shown;
    }

    // Each character goes in as its own key click, appended to the text already there, so
    // completion reacts as it does to typing.
    void type(const QString& text) { QTest::keyClicks(toBox()->lineEdit(), text); }

private slots:
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        TestFolder& db = m_f->folder;
        const QList<QStringList> people{{"Family", "Zoe", "Adams", "zoe@x.org"},
                                        {"Work", "Bob", "Zolton", "bob@z.com"},
                                        {"Work", "John", "Smith", "john@y.org"},
                                        {"Family", "Carl", "Ray", "carl@x.org"}};
        for (const QStringList& person : people) {
            db.addRow(
                QStringLiteral("Addresses"),
                {{"ADBOOKID", person[0]}, {"FIRSTNAME", person[1]}, {"LASTNAME", person[2]}, {"ADEMAIL1", person[3]}});
        }
        // Each CRLF-ended line holds a name, a bar and an address; it is written before
        // mainWindow() first starts the main window, whose start reads it.
        db.writeFile(QuickAddresses::kFileName, "Zora Quick | zora@q.net\r\nOther | other@q.net\r\n");
        TAddrBook1& main = m_f->mainWindow(); // its start reads the options, the quick To addresses among them
        // Set before the send action opens the window; in the second test it is the only entry
        // that matches "ze".
        globals().ToEMailAddresses[0] = QStringLiteral("zed@list.org");
        GuiFixture::trigger(&main, QStringLiteral("SendEMail1"));
        m_window = windowOf<TEMail1>(main);
        QVERIFY(m_window && m_window->isVisible());
        // The box takes the list's choices while it has the focus, as it has when the user types.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        toBox()->lineEdit()->setFocus();
        QTRY_VERIFY(toBox()->lineEdit()->hasFocus());
        toBox()->setEditText({}); // the drop-down list's first entry, which the showing put there
    }

    void cleanup() { m_f.reset(); }

    void typingListsTheNamesAndAddressesThatBeginSo()
    {
        // "zo" matches one row by last name, one by first name and one quick-list entry, all three
        // in order of their shown text; the extra "r" leaves only the quick entry, the "x" leaves
        // none, and no prompt is raised at any step.
        type(QStringLiteral("zo"));
        QCOMPARE(shownSuggestions(),
                 (QStringList{"Bob Zolton <bob@z.com>", "Zoe Adams <zoe@x.org>", "Zora Quick <zora@q.net>"}));
        type(QStringLiteral("r"));
        QCOMPARE(shownSuggestions(), QStringList{"Zora Quick <zora@q.net>"});
        type(QStringLiteral("x"));
        QCOMPARE(shownSuggestions(), QStringList());
        QCOMPARE(Prompts::shown(), QStringList());
    }

    void theDropDownListIsOfferedToo()
    {
        type(QStringLiteral("ze"));
        // This entry has no name, so only its address shows, inside angle brackets.
        QCOMPARE(shownSuggestions(), QStringList{"<zed@list.org>"});
    }

    void downAndEnterReplaceOnlyThePartAfterTheLastSemicolon()
    {
        // The text up to and including the last semicolon is kept, and only "jo" is matched, which
        // one address-book row does.
        type(QStringLiteral("a@x.org; jo"));
        QCOMPARE(shownSuggestions(), QStringList{"John Smith <john@y.org>"});
        // Down selects the first row; Return then puts that row's bare address, not its shown
        // text, after the kept part and its space.
        QTest::keyClick(suggestions(), Qt::Key_Down);
        QTest::keyClick(suggestions(), Qt::Key_Return);
        QCOMPARE(toBox()->currentText(), QStringLiteral("a@x.org; john@y.org"));
        QVERIFY(!suggestions()->isVisible());
        QCOMPARE(toBox()->count(), 1); // the choice is no Enter of the box's own
    }

    void enterWithNothingChosenIsTheBoxsOwnEnter()
    {
        type(QStringLiteral("zo"));
        QVERIFY(suggestions()->isVisible());
        // With no row selected, Return reaches the box itself. The popup closes, the typed text
        // stays and is added as a new item at index 1, after the drop-down entry already at 0.
        QTest::keyClick(suggestions(), Qt::Key_Return);
        QVERIFY(!suggestions()->isVisible());
        QCOMPARE(toBox()->currentText(), QStringLiteral("zo"));
        QCOMPARE(toBox()->findText(QStringLiteral("zo")), 1);
    }
};

QTEST_MAIN(TestToBoxCompletion)
#include "tst_to_box_completion.moc"
