#include "GuiFixture.h"
#include "OptionsIni.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "ui/common/ModalDialog.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/PictureArea.h"
#include "ui/help/MDIChild9.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBox>
#include <QTreeView>
#include <QWindow>

namespace {

// A child window that asks for more room than any screen has.
class LargeChild : public QWidget
{
public:
    QSize sizeHint() const override { return {2500, 2000}; }
};

} // namespace

// Saved windows larger than the screen, or placed beyond it, open inside the screen's available area: the
// offscreen screen of this program is 1280 by 1024 (see main below).
class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_f = std::make_unique<GuiFixture>(); }
    void cleanup() { m_f.reset(); }

    void theScreenIsTheOneAskedFor()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1280, 1024));
    }

    void aMainWindowLargerThanTheScreenOpensInsideIt_data()
    {
        QTest::addColumn<QRect>("saved");
        QTest::addColumn<QRect>("opened"); // with the 2-pixel frame the offscreen platform draws around windows
        QTest::newRow("3000 by 3000") << QRect(0, 0, 3000, 3000) << QRect(0, 0, 1280, 1024);
        QTest::newRow("beyond the right and bottom") << QRect(2000, 1500, 800, 605) << QRect(476, 415, 804, 609);
        QTest::newRow("fits: as saved") << QRect(10, 20, 900, 700) << QRect(10, 20, 904, 704);
    }

    void aMainWindowLargerThanTheScreenOpensInsideIt()
    {
        QFETCH(QRect, saved);
        QFETCH(QRect, opened);
        m_f->folder.writeFile(QStringLiteral("Options.INI"), optionsWith(saved, QRect(100, 100, 1000, 1400)));
        TAddrBook1& main = m_f->mainWindow();
        QCOMPARE(main.frameGeometry(), opened);
        QList<QByteArray> shown;
        for (int value : {main.x(), main.y(), main.height(), main.width()}) {
            shown << QByteArray::number(value) + '\r';
        }
        main.close();
        // What is stored at close is where the window was, not the place that did not fit.
        const QList<QByteArray> lines = m_f->folder.readFile(QStringLiteral("Options.INI")).split('\n');
        QCOMPARE(lines.mid(4, 4), shown);
    }

    void aHelpWindowTallerThanTheScreenOpensInsideIt()
    {
        m_f->folder.writeFile(QStringLiteral("Options.INI"),
                              optionsWith(QRect(0, 0, 800, 605), QRect(900, 900, 2000, 2000)));
        TAddrBook1& main = m_f->mainWindow();
        main.ShowHelp(QStringLiteral("Index.Htm"));
        TMDIChild9* help = windowOf<TMDIChild9>(main);
        QCOMPARE(help->frameGeometry(), QRect(0, 0, 1280, 1024));
        QCOMPARE(globals().HelpHeight, 2000); // the saved value stays as the help window's rules leave it
    }

    void aChildWindowLargerThanTheFrameOpensInsideIt()
    {
        m_f->folder.writeFile(QStringLiteral("Options.INI"), optionsWith(QRect(0, 0, 800, 605), QRect(1, 1, 100, 100)));
        TAddrBook1& main = m_f->mainWindow();
        QVERIFY(!globals().MaximizeWindows);
        QMdiSubWindow* child = main.addChildWindow(new LargeChild);
        QVERIFY(!child->isMaximized());
        const QRect room = childOf<PictureArea>(main, "Image1")->viewport()->rect();
        QVERIFY2(room.contains(child->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                  .arg(child->x())
                                                                  .arg(child->y())
                                                                  .arg(child->width())
                                                                  .arg(child->height())));
        QCOMPARE(child->size(), room.size());
    }

    // A node text wider than the pane shows whole as the node's tip, and the tree scrolls sideways to it.
    void aLongNodeShowsWholeAndScrollsSideways()
    {
        const QString description = QStringLiteral("Friends from the long summers at the lake, and their children");
        m_f->folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Lake"}, {"AddrBookDesc", description}});
        TAddrBook1& main = m_f->mainWindow();
        main.findChild<QToolBox*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        auto* tree = main.findChild<QTreeView*>(QStringLiteral("TreeView1"));
        const QModelIndex lake = tree->model()->index(0, 0);
        QVERIFY(lake.data().toString().startsWith(QStringLiteral("Lake - ") + description));
        QCOMPARE(lake.data(Qt::ToolTipRole), lake.data());
        QVERIFY(tree->columnWidth(0) >= tree->fontMetrics().horizontalAdvance(lake.data().toString()));
        QVERIFY(tree->horizontalScrollBar()->maximum() > 0);
    }

    // An address wider than every book widens the tree when its book is opened, and the tree narrows again when
    // the book is closed; a larger font widens it to the texts in that font.
    void theTreeFitsTheNodesItShows()
    {
        const QString street = QStringLiteral("Featherstonehaugh-Cholmondeley-Marjoribanks");
        m_f->folder.addRow(QStringLiteral("AddrBook"), {{"AddrBookName", "Lake"}});
        m_f->folder.addRow(QStringLiteral("Addresses"), {{"ADBOOKID", "Lake"}, {"LASTNAME", street}});
        TAddrBook1& main = m_f->mainWindow();
        main.findChild<QToolBox*>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        auto* tree = main.findChild<QTreeView*>(QStringLiteral("TreeView1"));
        const QModelIndex lake = tree->model()->index(0, 0);
        const int books = tree->columnWidth(0);
        QVERIFY(books >= tree->fontMetrics().horizontalAdvance(lake.data().toString()));
        tree->expand(lake);
        const QString address = tree->model()->index(0, 0, lake).data().toString();
        QVERIFY(address.startsWith(street));
        QVERIFY(tree->columnWidth(0) >= 2 * tree->indentation() + tree->fontMetrics().horizontalAdvance(address));
        tree->collapse(lake);
        QCOMPARE(tree->columnWidth(0), books);
        QFont larger = tree->font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        tree->setFont(larger);
        QVERIFY(tree->columnWidth(0) >= QFontMetrics(larger).horizontalAdvance(lake.data().toString()));
    }

    // Dragging the bar between the pager and the child windows' area with the mouse widens the pager.
    void theSplitterCanBeDragged()
    {
        TAddrBook1& main = m_f->mainWindow();
        main.openAddressWindow();
        main.openPlannerWindow();
        auto* splitter = main.findChild<QSplitter*>(QStringLiteral("Splitter1"));
        const int before = splitter->sizes().at(0);
        QSplitterHandle* handle = splitter->handle(1);
        QVERIFY(handle->width() >= 4);
        const QPoint middle = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        QTest::mouseMove(handle, middle + QPoint(60, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle + QPoint(60, 0));
        QCOMPARE(splitter->sizes().at(0), before + 60);
        QTest::mousePress(handle, Qt::LeftButton, {}, middle);
        QTest::mouseMove(handle, middle - QPoint(100, 0));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, middle - QPoint(100, 0));
        QCOMPARE(splitter->sizes().at(0), before - 40);
    }

    // The login that reading a protected database asks for at start-up comes when the main window is on the
    // screen, so that it sits over the painted window rather than over an empty place.
    void theLoginAtStartUpSitsOverTheShownMainWindow()
    {
        m_f.reset();
        m_f = std::make_unique<GuiFixture>(QStringLiteral("open sesame"));
        bool frameOnScreen = false;
        ModalDialog::queue([&frameOnScreen](QDialog& dialog) {
            const QWidget* frame = dialog.parentWidget();
            frameOnScreen = frame && frame->windowHandle() && frame->windowHandle()->isVisible();
            dialog.findChild<QLineEdit*>(QStringLiteral("Password"))->setText(QStringLiteral("open sesame"));
            GuiFixture::click(&dialog, QStringLiteral("OKBtn1"));
        });
        TAddrBook1& main = m_f->mainWindow();
        QCOMPARE(ModalDialog::waiting(), 0);
        QVERIFY(frameOnScreen);
        QCOMPARE(main.addressTree()->topCount(), 1);
    }

private:
    std::unique_ptr<GuiFixture> m_f;
};

// The offscreen platform reads its screens from a file named in the platform's options.
int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1280, "height": 1024}]})") < 0) {
        return 1;
    }
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + config.toLocal8Bit());
    QApplication app(argc, argv);
    TestWindowFit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_fit.moc"
