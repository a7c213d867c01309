#include "GuiFixture.h"
#include "OptionsIni.h"
#include "ShownWindows.h"

#include "ui/frame/AddrBook.h"
#include "ui/help/MDIChild9.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QThread>

namespace {

// A real X server of 1280 by 720 pixels with a window manager that frames, stacks and keeps transient windows
// above their parents, as a desktop does. The server picks a free display and writes its number on its output.
class WindowManagerSession
{
public:
    ~WindowManagerSession()
    {
        for (QProcess* process : {&m_manager, &m_server}) {
            process->terminate();
            process->waitForFinished(5000);
        }
    }

    // The display's name, such as ":3"; empty when the server or the window manager did not start.
    QString start()
    {
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                        QStringLiteral("0"), QStringLiteral("1280x720x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        if (!m_server.waitForReadyRead(20000)) {
            return {};
        }
        const QString display = u':' + QString::fromLatin1(m_server.readLine().trimmed());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        m_manager.setProcessEnvironment(environment);
        m_manager.start(QStringLiteral("openbox"), {});
        for (int tries = 0; tries < 100; ++tries) {
            if (rootProperty(display, "_NET_SUPPORTING_WM_CHECK").contains(QStringLiteral("window id"))) {
                return display;
            }
            QThread::msleep(100);
        }
        return {};
    }

    static QString rootProperty(const QString& display, const char* name)
    {
        return xprop({QStringLiteral("-display"), display, QStringLiteral("-root"), QString::fromLatin1(name)});
    }

    static QString xprop(const QStringList& arguments)
    {
        QProcess run;
        run.start(QStringLiteral("xprop"), arguments);
        run.waitForFinished(10000);
        return QString::fromLatin1(run.readAllStandardOutput());
    }

private:
    QProcess m_server;
    QProcess m_manager;
};

// The program's framed windows from the bottom of the stack to the top, as the window manager keeps them.
QList<WId> stackingOrder()
{
    const QString listed =
        WindowManagerSession::rootProperty(qEnvironmentVariable("DISPLAY"), "_NET_CLIENT_LIST_STACKING");
    QList<WId> order;
    static const QRegularExpression id(QStringLiteral("0x[0-9a-f]+"));
    for (auto match = id.globalMatch(listed); match.hasNext();) {
        order << match.next().captured().toULongLong(nullptr, 16);
    }
    return order;
}

// The stacking order once the window manager has settled it: two readings a moment apart agree.
QList<WId> settledStackingOrder()
{
    QList<WId> order = stackingOrder();
    for (int tries = 0; tries < 50; ++tries) {
        QTest::qWait(200);
        const QList<WId> again = stackingOrder();
        if (again == order) {
            break;
        }
        order = again;
    }
    return order;
}

bool isAbove(const QWidget* upper, const QWidget* lower)
{
    const QList<WId> order = settledStackingOrder();
    return order.indexOf(upper->winId()) > order.indexOf(lower->winId()) && order.contains(lower->winId());
}

QString windowState(const QWidget* window)
{
    return WindowManagerSession::xprop(
        {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_STATE")});
}

bool isFramed(const QWidget* window)
{
    return window->frameGeometry() != window->geometry();
}

} // namespace

// Windows under a real window manager: the frame it adds only once a window is shown still fits the screen,
// and the program's windows stay above its main window without covering other programs.
class TestWindowManager : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<GuiFixture>(); }
    void cleanup() { m_f.reset(); }

    // Saved places as tall as a larger screen, at the top edge: the title bar and the bottom edge both show.
    void windowsOpenWithTheirTitleBarOnTheScreen()
    {
        m_f->folder.writeFile(QStringLiteral("Options.INI"),
                              optionsWith(QRect(0, 0, 800, 1000), QRect(100, 0, 1000, 1000)));
        TAddrBook1& main = m_f->mainWindow();
        main.ShowHelp(QStringLiteral("Index.Htm"));
        TMDIChild9* help = windowOf<TMDIChild9>(main);
        const QRect available = main.screen()->availableGeometry();
        for (QWidget* window : QList<QWidget*>{&main, help}) {
            QTRY_VERIFY(isFramed(window));
            QTRY_VERIFY2(available.contains(window->frameGeometry()), qPrintable(describe(window->frameGeometry())));
        }
    }

    void childWindowsStayAboveTheMainWindowOnly_data()
    {
        QTest::addColumn<QString>("item");
        for (const char* item : {"CreateandMaintainAddressBooks1", "EnterandMaintainAddressTypes1",
                                 "EnterandChangePersonalInformation1", "SendEMail1", "HelpTableofContents1"}) {
            QTest::newRow(item) << QString::fromLatin1(item);
        }
    }

    // A click on the main window brings it to the front, but the program's own windows stay above it; none
    // is kept above every other program.
    void childWindowsStayAboveTheMainWindowOnly()
    {
        QFETCH(QString, item);
        TAddrBook1& main = m_f->mainWindow();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QSet<QWidget*> before = shownWindows();
        GuiFixture::trigger(&main, item);
        QWidget* child = newlyShown(before);
        QVERIFY(child);
        QVERIFY(QTest::qWaitForWindowExposed(child));
        main.raise();
        QVERIFY(isAbove(child, &main));
        QVERIFY2(!windowState(child).contains(QStringLiteral("_NET_WM_STATE_ABOVE")), qPrintable(windowState(child)));
    }

    // The e-mail window sends the user to the options for its settings: they open above it, not under it.
    void theOptionsOpenAboveTheEMailWindow()
    {
        TAddrBook1& main = m_f->mainWindow();
        GuiFixture::trigger(&main, QStringLiteral("SendEMail1"));
        QWidget* mail = newlyShown({&main});
        QVERIFY(mail && QTest::qWaitForWindowExposed(mail));
        GuiFixture::trigger(&main, QStringLiteral("SetProgramOptions1"));
        QWidget* options = newlyShown({&main, mail});
        QVERIFY(options && QTest::qWaitForWindowExposed(options));
        QVERIFY(isAbove(options, mail));
    }

    void thePictureViewerOpensAboveAMaximisedMainWindow()
    {
        TAddrBook1& main = m_f->mainWindow();
        main.showMaximized();
        // The window manager may be slow when the machine is busy, and its frame must not undo the maximising.
        QTRY_VERIFY_WITH_TIMEOUT(windowState(&main).contains(QStringLiteral("MAXIMIZED")), 20000);
        const QSet<QWidget*> before = shownWindows();
        main.showPictureViewer();
        QWidget* viewer = newlyShown(before);
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        main.raise();
        QVERIFY(isAbove(viewer, &main));
    }

private:
    std::unique_ptr<GuiFixture> m_f;
};

int main(int argc, char* argv[])
{
    WindowManagerSession session;
    const QString display = session.start();
    if (display.isEmpty()) {
        qCritical("The X server or the window manager did not start.");
        return 1;
    }
    qputenv("DISPLAY", display.toLatin1());
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    QApplication app(argc, argv);
    TestWindowManager test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_manager.moc"
