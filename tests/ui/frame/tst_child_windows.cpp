#include "GuiFixture.h"

#include "ui/common/ChildWindow.h"
#include "ui/frame/AddrBook.h"
#include "ui/frame/PictureArea.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace {

// A child window with an "&Edit" menu of its own, as the names-and-addresses window has.
class ChildWithEditMenu : public QWidget, public HasEditMenu
{
public:
    ChildWithEditMenu()
        : m_menu(new QMenu(QStringLiteral("&Edit"), this))
    {
        setWindowTitle(QStringLiteral("Name & Address - Family"));
        m_menu->setObjectName(QStringLiteral("ChildEdit"));
    }
    QMenu* editMenu() const override { return m_menu; }

private:
    QMenu* m_menu;
};

QStringList lines(QComboBox* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i) {
        all << list->itemText(i);
    }
    return all;
}

QStringList menuTitles(TAddrBook1& main)
{
    QStringList titles;
    for (QAction* action : main.menuBar()->actions()) {
        if (action->isVisible()) {
            titles << action->text();
        }
    }
    return titles;
}

} // namespace

// The window list, the status panel, the picture and the Edit menu follow the child windows.
class TestChildWindows : public QObject
{
    Q_OBJECT

private slots:
    void theWindowListFollowsTheChildWindows()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        auto* list = main.findChild<QComboBox*>(QStringLiteral("CMBADDRESS"));
        auto* plain = new QWidget;
        plain->setWindowTitle(QStringLiteral("Clip Notes - Ideas"));
        QMdiSubWindow* first = main.addChildWindow(plain);
        QVERIFY(first->isMaximized());
        auto* withMenu = new ChildWithEditMenu;
        main.addChildWindow(withMenu);
        QCOMPARE(lines(list), QStringList({"Clip Notes - Ideas", "Name & Address - Family"}));
        QCOMPARE(list->currentText(), QStringLiteral("Name & Address - Family"));
        QCOMPARE(main.findChild<QLabel*>(QStringLiteral("StatusPanel2"))->text(),
                 QStringLiteral("Name & Address - Family"));
        QVERIFY(!childOf<PictureArea>(main, "Image1")->showsPicture());

        withMenu->setWindowTitle(QStringLiteral("Name & Address - Work"));
        QCOMPARE(lines(list), QStringList({"Clip Notes - Ideas", "Name & Address - Work"}));

        list->setCurrentIndex(0);
        emit list->activated(0);
        QCOMPARE(childOf<PictureArea>(main, "Image1")->activeSubWindow(), first);

        first->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCOMPARE(lines(list), QStringList({"Name & Address - Work"}));
    }

    void aChildsEditMenuReplacesTheMainOneWhileItIsActive()
    {
        GuiFixture f;
        TAddrBook1& main = f.mainWindow();
        const QStringList mainMenus = menuTitles(main);
        QCOMPARE(mainMenus, QStringList({"&File", "&Edit", "E&Mail", "&Reports", "&Window", "&Utilities", "&Help"}));
        auto* withMenu = new ChildWithEditMenu;
        QMdiSubWindow* window = main.addChildWindow(withMenu);
        childOf<PictureArea>(main, "Image1")->setActiveSubWindow(window);
        QCOMPARE(menuTitles(main), mainMenus);
        QVERIFY(!main.findChild<QMenu*>(QStringLiteral("Edit1"))->menuAction()->isVisible());
        QVERIFY(main.menuBar()->actions().contains(withMenu->editMenu()->menuAction()));

        auto* plain = new QWidget;
        plain->setWindowTitle(QStringLiteral("Schedule - Work"));
        main.addChildWindow(plain);
        QVERIFY(main.findChild<QMenu*>(QStringLiteral("Edit1"))->menuAction()->isVisible());
        QVERIFY(!main.menuBar()->actions().contains(withMenu->editMenu()->menuAction()));
    }
};

QTEST_MAIN(TestChildWindows)
#include "tst_child_windows.moc"
