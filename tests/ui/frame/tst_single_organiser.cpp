#include "GuiFixture.h"
#include "OrganiserProcess.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "ui/common/Prompts.h"
#include "ui/frame/AddrBook.h"

#include <QPointer>
#include <QTest>

// One organiser per database file: a second one on the same folder says which process holds the file and
// opens nothing, and the file is free again once the first one has gone, however it went.
class TestSingleOrganiser : public QObject
{
    Q_OBJECT

    // Shows a main window on the fixture's folder that another organiser holds: it names PID and reads nothing.
    static void verifyRefused(TAddrBook1& second, qint64 pid, const QString& program)
    {
        QPointer<QWidget> splash = new QWidget;
        splash->show();
        second.setSplash(splash);
        second.show();
        QCOMPARE(Prompts::shown().size(), 1);
        const QString message = Prompts::shown().first();
        QVERIFY2(message.contains(QStringLiteral("is already open in process %1 (%2) on ").arg(pid).arg(program)),
                 qPrintable(message));
        QVERIFY(splash.isNull() || !splash->isVisible());
        QCOMPARE(second.addressTree()->topCount(), 0);
        QTRY_VERIFY(!second.isVisible());
        Prompts::clearShown();
    }

private slots:
    void aSecondOrganiserBesideARunningOneOpensNothing()
    {
        GuiFixture f;
        OrganiserProcess first(f.folder.path());
        QVERIFY(first.holdsTheFile());
        {
            TAddrBook1 second;
            verifyRefused(second, first.pid(), QStringLiteral("varnadesk"));
            QVERIFY(globals().DatabasePath.isEmpty());
        }
        // A killed organiser leaves its lock file behind, and the kernel its lock free.
        first.kill();
        TAddrBook1 next;
        next.show();
        QVERIFY2(Prompts::shown().isEmpty(), qPrintable(Prompts::shown().join(u'|')));
        QCOMPARE(next.addressTree()->topCount(), 1);
        QVERIFY(next.isVisible());
    }

    // The first window keeps its trees and its session; the file is free again once it is destroyed.
    void theFileIsFreeOnceTheFirstWindowHasGone()
    {
        GuiFixture f;
        {
            TAddrBook1 first;
            first.show();
            QCOMPARE(first.addressTree()->topCount(), 1);
            const QByteArray options = f.folder.readFile(QStringLiteral("Options.INI"));
            {
                TAddrBook1 second;
                verifyRefused(second, QCoreApplication::applicationPid(), QStringLiteral("tst_single_organiser"));
            }
            QCOMPARE(first.addressTree()->topCount(), 1);
            QCOMPARE(globals().DatabasePath, f.folder.databasePath());
            QCOMPARE(f.folder.readFile(QStringLiteral("Options.INI")), options);
        }
        TAddrBook1 again;
        again.show();
        QVERIFY(Prompts::shown().isEmpty());
        QCOMPARE(again.addressTree()->topCount(), 1);
    }
};

QTEST_MAIN(TestSingleOrganiser)
#include "tst_single_organiser.moc"
