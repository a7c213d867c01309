/*
 * Runs a private dbus-daemon from a temporary configuration, points the session bus at it, and
 * serves a FakeNotifications object under the standard notification name on a second connection.
 * Each test calls DesktopNotices::show with one reminder. It then checks what Notify received, or
 * that the fallback callback ran when the name is gone, or that recording kept the notice off the
 * bus. init and cleanup register and drop the fake around every test and turn recording off, so no
 * test inherits another's service or recording state.
 */
#include "ServerTools.h"

#include "core/schedules/DesktopNotices.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// A stand-in for the desktop's notification service: it answers as one does and keeps every Notify call.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // The arguments of one Notify call as received; the replaces-id and actions arguments are not
    // kept.
    struct Call
    {
        QString app;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout = 0;
    };
    // What GetCapabilities answers; tests set it to decide whether the body is sent as markup.
    QStringList capabilities;
    QList<Call> calls;

public slots:
    QStringList GetCapabilities() { return capabilities; }

    // Returns the number of calls so far as the notification id, so each call gets a new non-zero
    // id.
    uint Notify(const QString& app, uint, const QString& icon, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int timeout)
    {
        calls.append({app, icon, summary, body, hints, timeout});
        return uint(calls.size());
    }
};

// Reminders reach the desktop's notification service over a real session bus, started by the test with a
// configuration of its own, so that no service of the machine is started in the service's place.
class TestDesktopNotices : public QObject
{
    Q_OBJECT

private slots:
    // Skips the whole case when dbus-daemon is missing.
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) {
            QSKIP("dbus-daemon is not installed (Debian package dbus-daemon)");
        }
        QVERIFY(m_dir.isValid());
        const QString config = m_dir.filePath(QStringLiteral("session.conf"));
        QVERIFY(ServerTools::writeFile(config, busConfig(m_dir.path())));
        m_daemon = ServerTools::serverProcess();
        m_daemon->setProcessChannelMode(QProcess::SeparateChannels);
        // --nofork keeps the daemon a child of this process, and --print-address writes the bus
        // address to standard output.
        m_daemon->start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                        QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QVERIFY(m_daemon->waitForStarted());
        QByteArray address;
        // Reads output until a full line arrives, waiting up to ten seconds per read, and stops
        // early if no more output comes.
        while (!address.contains('\n') && m_daemon->waitForReadyRead(10000)) {
            address += m_daemon->readAllStandardOutput();
        }
        m_address = QString::fromUtf8(address).trimmed();
        QVERIFY2(!m_address.isEmpty(), m_daemon->readAllStandardError().constData());
        // Set before the first use of QDBusConnection::sessionBus(), so that call connects to this
        // daemon rather than to the machine's bus.
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
        QVERIFY(QDBusConnection::sessionBus().isConnected());
    }

    void cleanupTestCase()
    {
        // Closes the named service connection before the daemon stops.
        QDBusConnection::disconnectFromBus(kServiceConnection);
        ServerTools::stop(m_daemon);
    }

    void init()
    {
        // Turns recording off, so show() goes to the bus unless a test calls record().
        DesktopNotices::stopRecording();
        m_fake = std::make_unique<FakeNotifications>();
        // A separate named connection owns the service name, apart from the session bus connection
        // used to look the name up.
        QDBusConnection service = QDBusConnection::connectToBus(m_address, kServiceConnection);
        QVERIFY(service.isConnected());
        QVERIFY(service.registerObject(QStringLiteral("/org/freedesktop/Notifications"), m_fake.get(),
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    void cleanup()
    {
        // Reuses the existing named connection rather than opening a new one.
        QDBusConnection service(kServiceConnection);
        service.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        service.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        m_fake.reset();
        DesktopNotices::stopRecording();
    }

    void aReminderReachesTheServiceWithItsTimeAndText_data()
    {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        // The body goes out as given when the service lacks body-markup, and with <, > and &
        // escaped when it has it.
        QTest::newRow("plain body") << QStringList{"body"} << "Dentist <Dr. Ho> & son";
        QTest::newRow("body read as markup")
            << QStringList{"body", "body-markup"} << "Dentist &lt;Dr. Ho&gt; &amp; son";
    }

    void aReminderReachesTheServiceWithItsTimeAndText()
    {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        m_fake->capabilities = capabilities;
        bool fellBack = false;
        // The fallback sets fellBack, which must stay false when the service answers.
        DesktopNotices::show(notice(), [&fellBack] { fellBack = true; });
        // QTRY_COMPARE keeps the event loop running until the asynchronous call lands.
        QTRY_COMPARE(m_fake->calls.size(), 1);
        const FakeNotifications::Call& call = m_fake->calls.first();
        QCOMPARE(call.summary, QStringLiteral("Work - 12/14/2026 9:00"));
        QCOMPARE(call.body, body);
        QCOMPARE(call.app, QCoreApplication::applicationName());
        QCOMPARE(call.icon, QStringLiteral("org.varnadesk.Varnadesk"));
        QCOMPARE(call.hints.value(QStringLiteral("desktop-entry")).toString(),
                 QStringLiteral("org.varnadesk.Varnadesk"));
        // -1 leaves the display time to the notification service.
        QCOMPARE(call.timeout, -1);
        QTest::qWait(50); // the service's answer arrives: it must not set off the fallback
        QVERIFY(!fellBack);
    }

    void withoutTheServiceTheCallerFallsBack()
    {
        // Drops only the name; the fake object stays registered, but nothing can reach it by that
        // name.
        QVERIFY(QDBusConnection(kServiceConnection).unregisterService(QStringLiteral("org.freedesktop.Notifications")));
        QVERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.Notifications")));
        bool fellBack = false;
        DesktopNotices::show(notice(), [&fellBack] { fellBack = true; });
        // With no service to answer, the call fails and the fallback runs.
        QTRY_VERIFY(fellBack);
        QVERIFY(m_fake->calls.isEmpty());
    }

    void recordedNoticesStayOffTheBus()
    {
        DesktopNotices::record();
        // The fallback QFAILs, since a recorded notice must not go to the bus at all.
        DesktopNotices::show(notice(), [] { QFAIL("a recorded notice has nothing to fall back from"); });
        QCOMPARE(int(DesktopNotices::recorded().size()), 1);
        QCOMPARE(DesktopNotices::recorded().front().event, notice().event);
        // Gives any stray bus call time to arrive before checking that none did.
        QTest::qWait(100);
        QVERIFY(m_fake->calls.isEmpty());
    }

private:
    static inline const QString kServiceConnection = QStringLiteral("fake-notifications");

    // Listens on a socket in the temporary folder, authenticates by EXTERNAL, and lets any client
    // send, receive and own any name, so the fake can take the notification name.
    static QByteArray busConfig(const QString& folder)
    {
        return QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\" "
                              "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                              "<busconfig><type>session</type><listen>unix:dir=%1</listen>"
                              "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\"/>"
                              "<allow receive_sender=\"*\"/><allow own=\"*\"/></policy></busconfig>\n")
            .arg(folder)
            .toUtf8();
    }

    static ReminderNotice notice()
    {
        const QDateTime begins(QDate(2026, 12, 14), QTime(9, 0));
        // Built fresh on each call, so tests compare equal values; the text holds <, > and & for
        // the escaping check.
        return {7, QStringLiteral("Work"), begins, begins.addSecs(-15 * 60), QStringLiteral("Dentist <Dr. Ho> & son")};
    }

    QTemporaryDir m_dir;
    // The dbus-daemon process, ended by ServerTools::stop in cleanupTestCase.
    std::unique_ptr<QProcess> m_daemon;
    QString m_address;
    std::unique_ptr<FakeNotifications> m_fake;
};

QTEST_GUILESS_MAIN(TestDesktopNotices)
#include "tst_desktop_notices.moc"
