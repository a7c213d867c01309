#include "GuiFixture.h"

#include "core/state/Globals.h"
#include "ui/addresses/Address.h"
#include "ui/frame/AddrBook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QStyleOptionButton>
#include <QTest>

namespace {

// The part of CHECK's picture where its box is drawn.
QImage indicatorOf(QCheckBox* check)
{
    QStyleOptionButton option;
    option.initFrom(check);
    const QRect box = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
    return check->grab().toImage().copy(box).convertToFormat(QImage::Format_RGB32);
}

bool differs(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 120;
}

// Whether the pixels that changed between two pictures form a shape that is not its own mirror image, left to
// right, as a tick is and a filled square is not.
bool aTickWasDrawn(const QImage& before, const QImage& after)
{
    QRect changed;
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x) {
            if (differs(before.pixel(x, y), after.pixel(x, y))) {
                changed |= QRect(x, y, 1, 1);
            }
        }
    }
    int unmatched = 0;
    for (int y = changed.top(); y <= changed.bottom(); ++y) {
        for (int x = changed.left(); x <= changed.right(); ++x) {
            const int mirrored = changed.left() + changed.right() - x;
            const bool here = differs(before.pixel(x, y), after.pixel(x, y));
            unmatched += here != differs(before.pixel(mirrored, y), after.pixel(mirrored, y));
        }
    }
    return changed.width() >= 4 && changed.height() >= 4 && unmatched > changed.width() * changed.height() / 8;
}

bool anyPixelNear(const QImage& picture, QRgb colour)
{
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (!differs(picture.pixel(x, y), colour) && std::abs(qGray(picture.pixel(x, y)) - qGray(colour)) < 30) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

// How the windows look whatever colours the user gives them: ticks that show, lists that look usable.
class TestFinishedLook : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<GuiFixture>(); }
    void cleanup() { m_f.reset(); }

    void aTickedBoxShowsATickInEveryScheme_data()
    {
        QTest::addColumn<qint32>("window");
        QTest::addColumn<qint32>("windowText");
        QTest::addColumn<qint32>("entry");
        QTest::addColumn<qint32>("entryText");
        QTest::newRow("the defaults") << -1 << -1 << -1 << -1;
        QTest::newRow("dark window, light text") << 0x101010 << 0xFFFFFF << 0x000000 << 0x00FFFF;
        QTest::newRow("white on white entries") << 0xFFFFFF << 0x000000 << 0xFFFFFF << 0xFFFFFF;
        QTest::newRow("black everywhere") << 0x000000 << 0x000000 << 0x000000 << 0x000000;
    }

    void aTickedBoxShowsATickInEveryScheme()
    {
        QFETCH(qint32, window);
        QFETCH(qint32, windowText);
        QFETCH(qint32, entry);
        QFETCH(qint32, entryText);
        TAddrBook1& main = m_f->mainWindow();
        TGlobals& g = globals();
        if (window >= 0) {
            g.WindowColorStart = g.WindowColorEnd = window;
            g.WindowTextColor = windowText;
            g.EntryColor = entry;
            g.EntryTextColor = entryText;
        }
        auto* check = main.openAddressWindow()->findChild<QCheckBox*>(QStringLiteral("CHKBRTHD"));
        check->setChecked(false);
        const QImage unticked = indicatorOf(check);
        check->setChecked(true);
        const QImage ticked = indicatorOf(check);
        QVERIFY(aTickWasDrawn(unticked, ticked));
        // An unticked box shows its edge too.
        QVERIFY(anyPixelNear(unticked, qRgb(60, 60, 60)));
    }

    // A drop-down list or list box in use looks unlike a disabled one: its text is in the list text colour.
    void listsInUseDoNotLookDisabled_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("salutation list") << QStringLiteral("DBListBox1");
        QTest::newRow("state drop-down") << QStringLiteral("DBComboBox1");
    }

    void listsInUseDoNotLookDisabled()
    {
        QFETCH(QString, name);
        TAddrBook1& main = m_f->mainWindow();
        auto* list = main.openAddressWindow()->findChild<QWidget*>(name);
        if (auto* drop = qobject_cast<QComboBox*>(list)) {
            drop->setEditText(QStringLiteral("NY"));
        }
        const QImage inUse = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
        list->setEnabled(false);
        const QImage disabled = list->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(anyPixelNear(inUse, colorFromValue(globals().ListTextColor).rgb()));
        QVERIFY(inUse != disabled);
        if (qobject_cast<QListWidget*>(list)) {
            QCOMPARE(qobject_cast<QListWidget*>(list)->count(), 4);
        }
    }

    // A maximised child window leaves the frame's caption as it is, so that the window system, which adds the
    // application's name, shows it once.
    void theCaptionCarriesTheNameOnce()
    {
        TAddrBook1& main = m_f->mainWindow();
        QVERIFY(globals().MaximizeWindows);
        main.openPlannerWindow();
        main.openAddressWindow();
        QCOMPARE(main.windowTitle(), QStringLiteral("A Varnadesk"));
    }

private:
    std::unique_ptr<GuiFixture> m_f;
};

QTEST_MAIN(TestFinishedLook)
#include "tst_finished_look.moc"
