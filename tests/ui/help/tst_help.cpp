/*
 * Tests the help window, the about box and the help pages on disk by driving the program's own
 * windows through the GUI fixture. Each test gets a new fixture in init, with the help pages and
 * pictures copied into its folder first, and drops it in cleanup, so no window or globals() value
 * carries over. Tests trigger named menu actions, click named buttons and send activation events,
 * then check the shown page's file name, the window title, the text and the geometry kept in
 * globals(). The last test reads the source tree's .cpp files and every page's links and resolves
 * each name with HelpPages::find.
 */
#include "GuiFixture.h"

#include "core/help/HelpPages.h"
#include "core/state/Globals.h"
#include "ui/addresses/BookMain.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"
#include "ui/help/About.h"
#include "ui/help/MDIChild9.h"
#include "ui/schedules/TextSrch.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDirIterator>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

namespace {

// The source copy of the help pages: layOutHelp copies from it, and the link test searches it
// directly rather than the copy in the test folder.
const QString kPages = QStringLiteral(VARNADESK_SOURCE_DIR "/assets/Help");

// Lays the help pages and pictures into the test's program folder, as the run command does.
void layOutHelp(const TestFolder& folder)
{
    // Each pair is a source folder and the name of its copy under the test folder, so pages and
    // pictures go through one loop.
    for (const auto& [from, to] :
         {std::pair{kPages, QStringLiteral("Help")},
          std::pair{QStringLiteral(VARNADESK_SOURCE_DIR "/assets/Bmps"), QStringLiteral("Bmps")}}) {
        // The target folder is made first, because QFile::copy does not create missing parent
        // folders.
        QDir().mkpath(folder.filePath(to));
        for (const QString& name : QDir(from).entryList(QDir::Files)) {
            QFile::copy(from + u'/' + name, folder.filePath(to + u'/' + name));
        }
    }
}

// Sends the activation event synchronously instead of waiting on the window system. The tests call
// it after asking for a page and expect that page to be shown by the time it returns.
void activate(QWidget* window)
{
    QEvent activation(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &activation);
}

// Only the file name is compared, so the checks do not depend on the test folder's path.
QString pageName(TMDIChild9* help)
{
    return QFileInfo(help->shownPage()).fileName();
}

} // namespace

// The help window, the about box, and the pages themselves.
class TestHelp : public QObject
{
    Q_OBJECT

private slots:
    // The pages are laid out before any window can ask for one.
    void init()
    {
        m_f = std::make_unique<GuiFixture>();
        layOutHelp(m_f->folder);
    }

    // Destroys the fixture, so the next test starts from a new one.
    void cleanup() { m_f.reset(); }

    void helpTwiceFocusesTheOpenWindowAndAnotherWindowChangesItsPage()
    {
        TAddrBook1& main = m_f->mainWindow();
        GuiFixture::trigger(&main, QStringLiteral("HelpTableofContents1"));
        TMDIChild9* help = windowOf<TMDIChild9>(main);
        QVERIFY(help && help->isVisible());
        QCOMPARE(pageName(help), QStringLiteral("Index.Htm"));
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Varnadesk")));
        QCOMPARE(help->windowTitle(), QStringLiteral("Help with Varnadesk Help"));
        // Asking a second time must hand back the same window object, not a second help window.
        GuiFixture::trigger(&main, QStringLiteral("HelpTableofContents1"));
        QCOMPARE(windowOf<TMDIChild9>(main), help);

        // The address book window has to be shown before its Help button is clicked. The page only
        // changes once the help window is activated.
        windowOf<TBookMain1>(main)->show();
        GuiFixture::click(windowOf<TBookMain1>(main), QStringLiteral("THelpBtn"));
        activate(help);
        QCOMPARE(pageName(help), QStringLiteral("creating_and_maintaining_addrBooks.htm"));
        QCOMPARE(help->windowTitle(), QStringLiteral("Help with Creating and Maintaining Address Books"));
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("address book"), Qt::CaseInsensitive));
    }

    void theSavedGeometryIsCorrectedAndStoredAtClose()
    {
        TAddrBook1& main = m_f->mainWindow();
        // The fixture starts with a left edge of 1500, which opening corrects to 100 while keeping
        // the stored height of 1400.
        QCOMPARE(globals().HelpLeft, 1500);
        main.ShowHelp(QStringLiteral("Index.Htm"));
        TMDIChild9* help = windowOf<TMDIChild9>(main);
        QCOMPARE(globals().HelpLeft, 100);
        QCOMPARE(globals().HelpHeight, 1400);
        // 100, 100 with 1000 by 1400 does not fit the screen: the window opens as large as it can, inside it.
        const QRect screen = help->screen()->availableGeometry();
        // frameGeometry includes the title bar and borders, so the room for the client area is the
        // screen minus those margins. For example, a 1920 by 1080 screen with a 4 by 32 frame
        // leaves 1916 by 1048, and the window becomes 1000 by 1048.
        const QSize room = screen.size() - (help->frameGeometry().size() - help->size());
        QCOMPARE(help->size(), QSize(1000, 1400).boundedTo(room));
        QVERIFY(screen.contains(help->frameGeometry()));
        // Closing must store the moved position and the resized client size, not the values it
        // opened with.
        help->move(20, 30);
        help->resize(300, 200);
        help->close();
        QVERIFY(!globals().HelpWindowOpen);
        QCOMPARE(globals().HelpLeft, 20);
        QCOMPARE(globals().HelpTop, 30);
        QCOMPARE(globals().HelpHeight, 200);
        QCOMPARE(globals().HelpWidth, 300);
    }

    // Escape closes the help window as it closes a dialog, wherever the focus is in it.
    void escapeClosesTheHelpWindow()
    {
        TAddrBook1& main = m_f->mainWindow();
        // The window is reopened on each pass, because Escape closed it on the pass before.
        for (const char* focused : {"WebBrowser1", "ComboBox1"}) {
            main.ShowHelp(QStringLiteral("Index.Htm"));
            TMDIChild9* help = windowOf<TMDIChild9>(main);
            // The window must be active, or the key click may not reach the focused child.
            QVERIFY(QTest::qWaitForWindowActive(help));
            // Find shows the panel that holds ComboBox1, so that box can take focus.
            GuiFixture::click(help, QStringLiteral("FindBtn"));
            QTest::keyClick(help->findChild<QWidget*>(QString::fromLatin1(focused)), Qt::Key_Escape);
            QVERIFY2(!help->isVisible(), focused);
            QVERIFY(!globals().HelpWindowOpen);
        }
    }

    void theIndexBoxSelectsTheFirstTopicThatBeginsSo()
    {
        TAddrBook1& main = m_f->mainWindow();
        main.ShowHelp(QStringLiteral("Index.Htm"));
        TMDIChild9* help = windowOf<TMDIChild9>(main);
        GuiFixture::click(help, QStringLiteral("FindBtn"));
        QVERIFY(!help->findChild<QWidget*>(QStringLiteral("Panel1"))->isHidden());
        // Typing "print" moves the selection to the first topic that begins with it. The list
        // still holds all 19 topics.
        help->findChild<QComboBox*>(QStringLiteral("ComboBox1"))->setEditText(QStringLiteral("print"));
        auto* topics = help->findChild<QListWidget*>(QStringLiteral("ListBox1"));
        QCOMPARE(topics->count(), 19);
        QCOMPARE(topics->currentItem()->text(), QStringLiteral("Printing Form Letters"));
        // The signal is emitted directly instead of simulating a mouse double click.
        emit topics->itemDoubleClicked(topics->currentItem());
        QCOMPARE(pageName(help), QStringLiteral("printing_name_and_address_form_l.htm"));
        QCOMPARE(help->windowTitle(), QStringLiteral("Help with Creating and Printing Form Letters"));
        // The topic list is wide enough for its longest name; a name also shows whole as the item's tip.
        QVERIFY(topics->minimumWidth() > topics->sizeHintForColumn(0));
        QCOMPARE(topics->item(1)->toolTip(), QStringLiteral("Creating and Using Name and Address Books"));
        QCOMPARE(Prompts::shown(), QStringList());
    }

    void backForwardOtherLetterCasesAndMissingPages()
    {
        TAddrBook1& main = m_f->mainWindow();
        // An all-capitals name must still find Index.Htm.
        main.ShowHelp(QStringLiteral("INDEX.HTM"));
        TMDIChild9* help = windowOf<TMDIChild9>(main);
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Varnadesk")));
        // A name containing spaces and a dash must load without the not-found text.
        main.ShowHelp(QStringLiteral("E-Mail Address List.htm"));
        activate(help);
        QVERIFY(!help->browser()->toPlainText().contains(QStringLiteral("Page not found")));
        GuiFixture::click(help, QStringLiteral("BackBtn"));
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Varnadesk")));
        GuiFixture::click(help, QStringLiteral("ForwardBtn"));
        QVERIFY(help->browser()->source().toLocalFile().endsWith(QStringLiteral("E-Mail Address List.htm")));
        // A missing page shows a "Page not found" text and a title made from the name without its
        // extension, and no prompt is raised.
        main.ShowHelp(QStringLiteral("no_such_page.htm"));
        activate(help);
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("Page not found")));
        QCOMPARE(help->windowTitle(), QStringLiteral("Help with no_such_page"));
        QCOMPARE(Prompts::shown(), QStringList());
    }

    // A page reached by a link stays shown when the window comes back from the task bar or is activated again,
    // until a Help button asks for a page, even the same one as before.
    void aPageReachedByALinkStaysUntilHelpIsAskedForAgain()
    {
        TAddrBook1& main = m_f->mainWindow();
        main.ShowHelp(QStringLiteral("Index.Htm"));
        TMDIChild9* help = windowOf<TMDIChild9>(main);
        // Setting the source directly stands for following a link inside the page.
        help->browser()->setSource(QUrl::fromLocalFile(m_f->folder.filePath("Help/creating_schedules.htm")));
        QCOMPARE(pageName(help), QStringLiteral("creating_schedules.htm"));
        help->setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(help->isMinimized());
        help->setWindowState(Qt::WindowNoState);
        QTRY_VERIFY(!help->isMinimized());
        QTest::qWait(200); // the restoring show event comes from the window system's queue
        QCOMPARE(pageName(help), QStringLiteral("creating_schedules.htm"));
        activate(help);
        QCOMPARE(pageName(help), QStringLiteral("creating_schedules.htm"));
        // Asking again, even for the same page as before, replaces the page that was reached by
        // the link.
        main.ShowHelp(QStringLiteral("Index.Htm"));
        activate(help);
        QCOMPARE(pageName(help), QStringLiteral("Index.Htm"));
    }

    void theAboutBoxShowsTodayAndItsHelp()
    {
        TAddrBook1& main = m_f->mainWindow();
        GuiFixture::trigger(&main, QStringLiteral("AboutVarnadesk1"));
        TAbout1* about = windowOf<TAbout1>(main);
        QVERIFY(about->isVisible());
        QCOMPARE(about->findChild<QCalendarWidget*>(QStringLiteral("Calendar1"))->selectedDate(), QDate(2026, 12, 12));
        GuiFixture::click(about, QStringLiteral("HelpBtn"));
        QCOMPARE(pageName(windowOf<TMDIChild9>(main)), QStringLiteral("about_a_varnadesk.htm"));
        GuiFixture::click(about, QStringLiteral("OKBtn"));
        QVERIFY(!about->isVisible());
    }

    // The schedule search's page carries the name the program asks for: its Help button and the contents' link
    // ("Finding a schedule by name"), each clicked with the mouse, open that very file.
    void theScheduleSearchHelpOpensItsPage()
    {
        // The file name contains spaces, which the Help button and the contents link must both
        // keep.
        const QString page = QStringLiteral("searching for specific text in text and database.htm");
        TAddrBook1& main = m_f->mainWindow();
        TTextSrch1* search = windowOf<TTextSrch1>(main);
        search->show();
        QTest::mouseClick(search->findChild<QPushButton*>(QStringLiteral("HelpBtn")), Qt::LeftButton);
        TMDIChild9* help = windowOf<TMDIChild9>(main);
        QVERIFY(help);
        QCOMPARE(pageName(help), page);
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("schedule"), Qt::CaseInsensitive));
        search->close();

        main.ShowHelp(QStringLiteral("Index.Htm"));
        activate(help);
        QTextBrowser* browser = help->browser();
        // Finds the link's text, whose match becomes the selection that the click is placed
        // inside.
        const QTextCursor link = browser->document()->find(QStringLiteral("Finding a schedule by name"));
        QVERIFY(!link.isNull());
        browser->setTextCursor(link);
        // Scrolls the link into view, so that cursorRect gives a point inside the viewport.
        browser->ensureCursorVisible();
        QTextCursor inside = link;
        // Three characters in, the click lands inside the link rather than on its edge.
        inside.setPosition(link.selectionStart() + 3);
        const QPoint at = browser->cursorRect(inside).center();
        QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(pageName(help), page);
        QVERIFY(!browser->toPlainText().contains(QStringLiteral("Page not found")));
        QCOMPARE(Prompts::shown(), QStringList());
    }

    // Every page a window asks for exists, and every link between pages leads to a page.
    void everyAskedPageAndEveryLinkResolves()
    {
        // Captures quoted literals ending in .htm, .Htm or .HTM that have no slash. For example,
        // "Index.Htm" yields Index.Htm, while "Help/x.htm" is skipped.
        static const QRegularExpression asked(QStringLiteral("\"([^\"/]+\\.(?:htm|Htm|HTM))\""));
        QStringList missing;
        QDirIterator sources(QStringLiteral(VARNADESK_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (sources.hasNext()) {
            QFile file(sources.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString code = QString::fromUtf8(file.readAll());
            for (auto match = asked.globalMatch(code); match.hasNext();) {
                const QString page = match.next().captured(1);
                // no_such_page.htm is exempt, since it is the name used on purpose for the
                // missing-page case.
                if (page != u"no_such_page.htm" && HelpPages::find(kPages, page).isEmpty()) {
                    missing << page;
                }
            }
        }
        for (const QString& page : QDir(kPages).entryList({QStringLiteral("*.htm")}, QDir::Files)) {
            QFile file(kPages + u'/' + page);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Each page's links are resolved against the same folder, so a link to a missing or
            // misnamed page shows up as "page -> link".
            for (const QString& link : HelpPages::linksIn(QString::fromUtf8(file.readAll()))) {
                if (HelpPages::find(kPages, link).isEmpty()) {
                    missing << page + QStringLiteral(" -> ") + link;
                }
            }
        }
        // The misses are gathered first, so a failure lists every unresolved name at once.
        QCOMPARE(missing, QStringList());
    }

private:
    std::unique_ptr<GuiFixture> m_f;
};

QTEST_MAIN(TestHelp)
#include "tst_help.moc"
