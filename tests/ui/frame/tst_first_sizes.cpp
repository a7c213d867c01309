#include "GuiFixture.h"
#include "ShownWindows.h"

#include "ui/frame/AddrBook.h"
#include "ui/schedules/DayPlanner.h"
#include "ui/schedules/SchdDetl.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The screens every window must be usable on: a small laptop screen, and a screen of 1920 by 1080 pixels at
// twice the scale, which is 960 by 540 in the units windows are laid out in (the offscreen platform takes the
// size in those units and the scale beside it).
struct Screen
{
    const char* name;
    int width;
    int height;
    int scale;
};
constexpr Screen kScreens[] = {{"laptop", 1280, 720, 1}, {"sharp", 960, 540, 2}};
constexpr char kScreenVariable[] = "FIRST_SIZES_SCREEN";

// The fields of WINDOW narrower than their natural width or not wholly in view, each as "name width/natural".
QStringList cutFields(const QWidget* window)
{
    QStringList cut;
    QList<QWidget*> fields;
    for (QWidget* field : window->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(field) || qobject_cast<QComboBox*>(field) ||
            qobject_cast<QAbstractSpinBox*>(field)) {
            fields << field;
        }
    }
    for (const QWidget* field : fields) {
        const bool insideAnother =
            qobject_cast<QComboBox*>(field->parentWidget()) || qobject_cast<QAbstractSpinBox*>(field->parentWidget());
        const bool narrow = field->width() < field->sizeHint().width();
        if (field->isVisibleTo(window) && !insideAnother &&
            (narrow || field->visibleRegion() != QRegion(field->rect()))) {
            cut << QStringLiteral("%1 %2/%3")
                       .arg(field->objectName())
                       .arg(field->width())
                       .arg(field->sizeHint().width());
        }
    }
    return cut;
}

} // namespace

// Every window opens at a size that shows its fields whole, on a small screen and on a large one at scale 2,
// and lies on the screen; each child window is one the window manager keeps above the main window only.
class TestFirstSizes : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<GuiFixture>(); }
    void cleanup() { m_f.reset(); }

    void theScreenIsTheOneAskedFor()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const bool laptop = qgetenv(kScreenVariable) == kScreens[0].name;
        QCOMPARE(screen->availableGeometry().size() * screen->devicePixelRatio(),
                 laptop ? QSize(1280, 720) : QSize(1920, 1080));
    }

    void everyWindowShowsItsFieldsWhole_data()
    {
        QTest::addColumn<QString>("item");
        for (const char* item :
             {"CreateandMaintainAddressBooks1", "EnterandMaintainAddressTypes1", "EnterandChangePersonalInformation1",
              "CreateandMaintainSchedules1", "SelectCurrentAddressBook1", "NameandAddressList1", "SetUpLabels1",
              "PrintSchedule1", "PrintClipNotes1", "SetUpFormLetter1", "SendEMail1", "QuickEMailAddresses1",
              "SetProgramOptions1"}) {
            QTest::newRow(item) << QString::fromLatin1(item);
        }
    }

    void everyWindowShowsItsFieldsWhole()
    {
        QFETCH(QString, item);
        TAddrBook1& main = m_f->mainWindow();
        const QSet<QWidget*> before = shownWindows();
        GuiFixture::trigger(&main, item);
        QWidget* window = newlyShown(before);
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect available = window->screen()->availableGeometry();
        QVERIFY2(available.contains(window->frameGeometry()), qPrintable(describe(window->frameGeometry())));
        const QStringList cut = cutFields(window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
        QCOMPARE(window->windowType(), Qt::Dialog);
        QVERIFY(!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // The main window lies on the screen, and the planner inside it shows at least the hours of a morning.
    void theMainWindowAndThePlannerFit()
    {
        TAddrBook1& main = m_f->mainWindow();
        const QRect available = main.screen()->availableGeometry();
        QVERIFY2(available.contains(main.frameGeometry()), qPrintable(describe(main.frameGeometry())));
        TSchdDetl1* planner = main.openPlannerWindow();
        QVERIFY(QTest::qWaitForWindowExposed(planner));
        auto* day = planner->findChild<DayPlanner*>();
        QVERIFY(day);
        const int rows = (day->viewport()->height() - DayPlanner::kHeader) / DayPlanner::kSlotHeight;
        QVERIFY2(rows >= 8, qPrintable(QString::number(rows)));
    }

private:
    std::unique_ptr<GuiFixture> m_f;
};

// Runs the tests once for each screen, each run in a process of its own: the offscreen platform reads its
// screen, with its scale factor, from a file named in the platform's options when the application starts.
int main(int argc, char* argv[])
{
    const QByteArray chosen = qgetenv(kScreenVariable);
    if (chosen.isEmpty()) {
        QCoreApplication launcher(argc, argv);
        int failures = 0;
        for (const Screen& screen : kScreens) {
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(kScreenVariable), QString::fromLatin1(screen.name));
            run.setProcessEnvironment(environment);
            run.start(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
            run.waitForFinished(-1);
            failures += run.exitStatus() == QProcess::NormalExit ? run.exitCode() : 1;
        }
        return failures;
    }
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    for (const Screen& screen : kScreens) {
        if (chosen == screen.name) {
            const QString screens = QStringLiteral(R"({"screens": [{"name": "%1", "x": 0, "y": 0, "width": %2, )"
                                                   R"("height": %3, "dpr": %4}]})")
                                        .arg(QString::fromLatin1(screen.name))
                                        .arg(screen.width)
                                        .arg(screen.height)
                                        .arg(screen.scale);
            if (!file.open(QIODevice::WriteOnly) || file.write(screens.toUtf8()) < 0) {
                return 1;
            }
            file.close();
        }
    }
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestFirstSizes test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_first_sizes.moc"
