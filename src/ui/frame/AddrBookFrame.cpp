// The main window's frame: menus, toolbar, navigation pager and status bar.

#include "ui/frame/AddrBook.h"

#include "ui/addresses/AddrType.h"
#include "ui/addresses/BookMain.h"
#include "ui/addresses/SelAdbk.h"
#include "ui/exchange/Exchange.h"
#include "ui/help/About.h"
#include "ui/mail/EMail.h"
#include "ui/mail/MailAddr.h"
#include "ui/personal/Qorvinelm.h"
#include "ui/printing/AddrRept.h"
#include "ui/printing/FrmLetr.h"
#include "ui/printing/LablRept.h"
#include "ui/printing/NoteRept.h"
#include "ui/printing/SchdRept.h"
#include "ui/schedules/SchdMain.h"
#include "ui/search/FindEverywhere.h"
#include "ui/sync/SyncStatus.h"
#include "ui/sync/SyncWindow.h"

#include "core/navigation/NavigationModel.h"
#include "core/state/Globals.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/StandardIcons.h"
#include "ui/common/WindowPlace.h"
#include "ui/frame/PictureArea.h"
#include "ui/frame/SetConf.h"
#include "ui/frame/TreeWidth.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtMath>

namespace {

// "Create and Maintain Address Books" becomes the object name "CreateandMaintainAddressBooks1".
QString actionName(const QString& caption)
{
    QString name;
    for (QChar c : caption) {
        if (c.isLetterOrNumber()) {
            name += c;
        }
    }
    return name + u'1';
}

// A clear 48-pixel picture, drawn with as many device pixels as the screens' scale factor asks for.
QPixmap blankPicture()
{
    // Asks for qCeil(48 × scale) device pixels and then sets the ratio, so painters still draw in
    // 48×48 logical units. At a scale of 1.5 the pixmap is 72×72, and at 1.25 it is 60×60;
    // rounding up keeps the full 48 logical pixels covered. The transparent fill is needed because
    // a new QPixmap's contents are undefined.
    const qreal scale = qApp->devicePixelRatio();
    QPixmap picture(qCeil(48 * scale), qCeil(48 * scale));
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    return picture;
}

// The large pictures of the Selections page, drawn from the tree images and a few shapes.
QPixmap selectionPicture(const QIcon& base, const QColor& tint)
{
    // Draws a tinted rounded tile inset 2 pixels (44×44, corner radius 8), then the base icon at
    // 32×32 in the middle (8 to 40). The icon's pixmap is asked for at the picture's own pixel
    // ratio so it stays sharp on scaled screens.
    QPixmap picture = blankPicture();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(tint);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(2, 2, 44, 44, 8, 8);
    painter.drawPixmap(QRect(8, 8, 32, 32), base.pixmap(QSize(32, 32), picture.devicePixelRatio()));
    return picture;
}

// Uses the same pale tile as selectionPicture, but draws its own sign: a white 32×22 rectangle
// with a 2-pixel dark outline. The polyline from both top corners down to (24,27) draws the
// envelope's flap.
QPixmap envelopePicture()
{
    QPixmap picture = blankPicture();
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 225, 255));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(2, 2, 44, 44, 8, 8);
    painter.setPen(QPen(QColor(20, 60, 140), 2));
    painter.setBrush(Qt::white);
    painter.drawRect(8, 14, 32, 22);
    painter.drawPolyline(QPolygon({QPoint(8, 14), QPoint(24, 27), QPoint(40, 14)}));
    return picture;
}

// Keeps the frame's caption "A Varnadesk" while a child window is maximised. The multiple-document area would
// make it "A Varnadesk - [child]", to which the window system adds the application's name a second time; the
// child's caption shows in the status bar and the window list instead.
class CaptionKeeper : public QObject
{
public:
    // Parented to the frame, so it is deleted with it. It records the caption the frame has when
    // it is built, and any later change of caption is turned back to that one.
    explicit CaptionKeeper(QWidget* frame)
        : QObject(frame)
        , m_caption(frame->windowTitle())
    {
        frame->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* frame = static_cast<QWidget*>(watched);
        // The comparison stops the recursion: setWindowTitle raises a second WindowTitleChange,
        // whose title then equals m_caption and is left alone. Returning false lets every event go
        // on to the frame as usual.
        if (event->type() == QEvent::WindowTitleChange && frame->windowTitle() != m_caption) {
            frame->setWindowTitle(m_caption);
        }
        return false;
    }

private:
    QString m_caption;
};

} // namespace

// raise and activateWindow bring forward a window that is already open behind others, so a command
// opens a new window and switches to an open one the same way.
void TAddrBook1::showWindow(QWidget* window)
{
    WindowPlace::giveFirstSize(window);
    window->show();
    window->raise();
    window->activateWindow();
}

// The report dialog reads the mode when it is shown, and again when an open one is switched to another mode.
void TAddrBook1::showReport(const QString& mode)
{
    // The global is set before reportModeChanged so that an already open report dialog reads the
    // new mode and not the previous one.
    globals().ReportMode = mode;
    m_addrRept->reportModeChanged();
    showWindow(m_addrRept);
}

// The window a command shows as it is, or none for a command that prepares what it opens.
QWidget* TAddrBook1::windowFor(Command command) const
{
    // Only commands whose window needs no globals set beforehand are listed. Every other command
    // returns nullptr and is handled by its own branch in run.
    switch (command) {
    case Command::AddressBooks:
        return m_bookMain;
    case Command::AddressTypes:
        return m_addrType;
    case Command::Personal:
        return m_personal;
    case Command::Schedules:
        return m_schdMain;
    case Command::SelectBook:
        return m_selectBook;
    case Command::About:
        return m_about;
    case Command::LabelSetUp:
        return m_lablRept;
    case Command::SchedulePrint:
        return m_schdRept;
    case Command::NotePrint:
        return m_noteRept;
    case Command::FormLetterSetUp:
        return m_frmLetr;
    default:
        return nullptr;
    }
}

void TAddrBook1::run(Command command)
{
    // Checked case by case, every Command except Planner is handled either by windowFor or by one
    // of the named branches, so the final else is reached only by Command::Planner.
    if (QWidget* window = windowFor(command)) {
        showWindow(window);
    } else if (command == Command::AddressList || command == Command::Labels || command == Command::FormLetters) {
        // One report dialog serves three commands, told apart by the mode string, e.g. Labels →
        // kReportLabels.
        showReport(command == Command::AddressList ? kReportAddressList
                   : command == Command::Labels    ? kReportLabels
                                                   : kReportFormLetters);
    } else if (command == Command::QuickAddresses) {
        // Quick EMail Addresses opens the mail window's address book with the mail mode set to
        // sending.
        globals().EMailMode = kMailSend;
        showWindow(m_email->addressBook());
    } else if (command == Command::ReceiveMail || command == Command::SendMail) {
        globals().EMailMode = command == Command::ReceiveMail ? kMailReceive : kMailSend;
        showWindow(m_email);
    } else if (command == Command::Addresses) {
        // Clearing the chosen address means an Addresses window opened from a menu, toolbar or
        // Selections page starts with no address chosen. A double click on the tree sets these
        // values instead, before it opens its window.
        globals().SelectedAddress.clear();
        globals().SelectedAddressID.clear();
        openAddressWindow();
    } else if (command == Command::Notes) {
        openNotesWindow();
    } else {
        openPlannerWindow();
    }
}

// A double click on a tree opens the window of what it names.
void TAddrBook1::wireTrees()
{
    // Each handler runs the tree's click slot first, so the globals hold the node under the mouse
    // before the window that reads them is opened. The address window's caption is built from the
    // chosen name, e.g. "Name & Address - " followed by it.
    connect(m_addressView, &QTreeView::doubleClicked, this, [this] {
        TreeView1Click();
        openAddressWindow(QStringLiteral("Name & Address - ") + globals().SelectedAddress);
    });
    connect(m_scheduleView, &QTreeView::doubleClicked, this, [this] {
        TreeView2Click();
        openPlannerWindow();
    });
    connect(m_noteView, &QTreeView::doubleClicked, this, [this] {
        TreeView3Click();
        openNotesWindow();
    });
}

QAction* TAddrBook1::addMenuItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut)
{
    // The object name comes from the caption with its punctuation dropped, e.g. "S&ynchronise…"
    // gives "Synchronise1". An empty key sequence leaves the item without a shortcut.
    QAction* action = menu->addAction(caption);
    action->setObjectName(actionName(caption));
    action->setShortcut(shortcut);
    return action;
}

void TAddrBook1::addMenuItem(QMenu* menu, const QString& caption, Command command)
{
    // This overload is how most menu items reach run; the lambda captures the command by value.
    connect(addMenuItem(menu, caption), &QAction::triggered, this, [this, command] { run(command); });
}

void TAddrBook1::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    addMenuItem(file, QStringLiteral("Select Current Address Book\u2026"), Command::SelectBook);
    file->addSeparator();
    addMenuItem(file, QStringLiteral("Create and Maintain Address Books"), Command::AddressBooks);
    addMenuItem(file, QStringLiteral("Enter and Maintain Names and Addresses"), Command::Addresses);
    addMenuItem(file, QStringLiteral("Enter and Maintain Address Types"), Command::AddressTypes);
    file->addSeparator();
    addMenuItem(file, QStringLiteral("Create and Maintain Schedules"), Command::Schedules);
    addMenuItem(file, QStringLiteral("Create and Maintain Clip Notes"), Command::Notes);
    file->addSeparator();
    addMenuItem(file, QStringLiteral("Enter and Change Personal Information"), Command::Personal);
    file->addSeparator();
    // Import and Export share one loop. Each time the item is chosen, a new exchange dialog is
    // built on the stack, run modally, and destroyed when the lambda returns.
    for (const auto direction : {TExchange1::Direction::Import, TExchange1::Direction::Export}) {
        const bool importing = direction == TExchange1::Direction::Import;
        const QString caption = importing ? QStringLiteral("&Import\u2026") : QStringLiteral("&Export\u2026");
        connect(addMenuItem(file, caption), &QAction::triggered, this, [this, direction] {
            TExchange1 exchange(*this, direction, this);
            ModalDialog::run(exchange);
        });
    }
    connect(addMenuItem(file, QStringLiteral("S&ynchronise\u2026")), &QAction::triggered, this, &TAddrBook1::showSync);
    file->addSeparator();
    addCloseChildItem(file);
    connect(addMenuItem(file, QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);

    m_editMenu = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_editMenu->setObjectName(QStringLiteral("Edit1"));
    connect(addMenuItem(m_editMenu, QStringLiteral("Cu&t"), QKeySequence(QStringLiteral("Ctrl+X"))),
            &QAction::triggered, this, [this] { MenuEditClick(ClipboardAction::Cut); });
    connect(addMenuItem(m_editMenu, QStringLiteral("&Copy"), QKeySequence(QStringLiteral("Ctrl+C"))),
            &QAction::triggered, this, [this] { MenuEditClick(ClipboardAction::Copy); });
    connect(addMenuItem(m_editMenu, QStringLiteral("&Paste"), QKeySequence(QStringLiteral("Ctrl+V"))),
            &QAction::triggered, this, [this] { MenuEditClick(ClipboardAction::Paste); });
    m_editMenu->addSeparator();
    // Also the frame's own action, so that Ctrl+K works while a child window's Edit menu takes the place of this one.
    QAction* findEverywhere =
        addMenuItem(m_editMenu, QStringLiteral("Find Everywhere\u2026"), QKeySequence(QStringLiteral("Ctrl+K")));
    addAction(findEverywhere);
    connect(findEverywhere, &QAction::triggered, this, &TAddrBook1::focusFindEverywhere);

    QMenu* mail = menuBar()->addMenu(QStringLiteral("E&Mail"));
    mail->setObjectName(QStringLiteral("EMail1"));
    addMenuItem(mail, QStringLiteral("Receive EMail"), Command::ReceiveMail);
    addMenuItem(mail, QStringLiteral("Send EMail"), Command::SendMail);
    mail->addSeparator();
    addMenuItem(mail, QStringLiteral("Quick EMail Addresses"), Command::QuickAddresses);

    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Reports"));
    reports->setObjectName(QStringLiteral("Reports1"));
    addMenuItem(reports, QStringLiteral("Name and Address List\u2026"), Command::AddressList);
    addMenuItem(reports, QStringLiteral("Print Schedule\u2026"), Command::SchedulePrint);
    addMenuItem(reports, QStringLiteral("Print Clip Notes\u2026"), Command::NotePrint);
    reports->addSeparator();
    addMenuItem(reports, QStringLiteral("Set Up Labels\u2026"), Command::LabelSetUp);
    addMenuItem(reports, QStringLiteral("Print Address Labels\u2026"), Command::Labels);
    reports->addSeparator();
    addMenuItem(reports, QStringLiteral("Set Up Form Letter"), Command::FormLetterSetUp);
    addMenuItem(reports, QStringLiteral("Print Form Letter\u2026"), Command::FormLetters);

    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("Window1"));
    // Connected to aboutToShow, the Window menu is rebuilt each time it opens, so its list of
    // child windows is never stale. The first call fills it before it is ever opened.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TAddrBook1::fillWindowMenu);
    fillWindowMenu();

    QMenu* utilities = menuBar()->addMenu(QStringLiteral("&Utilities"));
    utilities->setObjectName(QStringLiteral("Utilities1"));
    connect(addMenuItem(utilities, QStringLiteral("Set Program Colors\u2026")), &QAction::triggered, this, [this] {
        // The same options window serves both items; OptionsPage is set before the window is shown
        // so that the window can choose its page from it.
        globals().OptionsPage = QStringLiteral("C");
        showWindow(m_options);
    });
    connect(addMenuItem(utilities, QStringLiteral("Set Program Options\u2026")), &QAction::triggered, this, [this] {
        globals().OptionsPage = QStringLiteral("O");
        showWindow(m_options);
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    connect(addMenuItem(help, QStringLiteral("Help Table of Contents"), QKeySequence(Qt::Key_F1)), &QAction::triggered,
            this, [this] { ShowHelp(QStringLiteral("Index.Htm")); });
    addMenuItem(help, QStringLiteral("Search for Help"));
    help->addSeparator();
    addMenuItem(help, QStringLiteral("About Varnadesk\u2026"), Command::About);
    // Created last, after the menus. From then on, every attempt to change the frame's caption is
    // turned back to the caption the frame had at this point.
    new CaptionKeeper(this);
}

// The active child window's Close, by F12 as in the record windows (a child window closes by Ctrl+W and
// Ctrl+F4 of its own). It is there while child windows are open, so that the names-and-addresses window's
// File menu has it too.
void TAddrBook1::addCloseChildItem(QMenu* file)
{
    // Starts hidden because no child window is open when the menus are built. The triggered
    // handler checks for a current child window, so nothing happens when there is none.
    QAction* close = file->addAction(QStringLiteral("C&lose"));
    close->setObjectName(QStringLiteral("CloseChildWindow1"));
    close->setShortcut(Qt::Key_F12);
    close->setVisible(false);
    connect(close, &QAction::triggered, this, [this] {
        if (QMdiSubWindow* child = m_area->currentSubWindow()) {
            child->close();
        }
    });
    // follow recomputes visibility from the list of child windows, not from the window the signal
    // names. It runs on every change of active child window, and again just before the File menu
    // opens.
    const auto follow = [this, close] { close->setVisible(!m_area->subWindowList().isEmpty()); };
    connect(m_area, &QMdiArea::subWindowActivated, this, follow);
    connect(file, &QMenu::aboutToShow, this, follow);
}

// The arranging items, then one item for each open child window.
void TAddrBook1::fillWindowMenu()
{
    // clear removes the items of the previous showing, so each opening begins from an empty menu.
    m_windowMenu->clear();
    connect(addMenuItem(m_windowMenu, QStringLiteral("&Cascade")), &QAction::triggered, m_area,
            &QMdiArea::cascadeSubWindows);
    connect(addMenuItem(m_windowMenu, QStringLiteral("Tile &Horizontally")), &QAction::triggered, this, [this] {
        const QList<QMdiSubWindow*> children = m_area->subWindowList();
        // The guard avoids dividing by zero when no child is open. Otherwise each child gets an
        // equal band: a 600-pixel viewport with 3 children gives bands at 0, 200 and 400. The
        // integer division drops any remainder, so with 601 pixels the bottom pixel stays empty.
        const int height = children.isEmpty() ? 0 : m_area->viewport()->height() / int(children.size());
        for (int i = 0; i < children.size(); ++i) {
            // showNormal comes first because a maximised or minimised child would not take the new
            // geometry.
            children[i]->showNormal();
            children[i]->setGeometry(0, i * height, m_area->viewport()->width(), height);
        }
    });
    connect(addMenuItem(m_windowMenu, QStringLiteral("Tile &Vertically")), &QAction::triggered, this, [this] {
        const QList<QMdiSubWindow*> children = m_area->subWindowList();
        // The same split as Tile Horizontally, across the width: an 800-pixel viewport with 4
        // children gives columns 200 wide at x 0, 200, 400 and 600.
        const int width = children.isEmpty() ? 0 : m_area->viewport()->width() / int(children.size());
        for (int i = 0; i < children.size(); ++i) {
            children[i]->showNormal();
            children[i]->setGeometry(i * width, 0, width, m_area->viewport()->height());
        }
    });
    connect(addMenuItem(m_windowMenu, QStringLiteral("&Arrange All")), &QAction::triggered, m_area,
            &QMdiArea::tileSubWindows);
    connect(addMenuItem(m_windowMenu, QStringLiteral("&Minimize All")), &QAction::triggered, this, [this] {
        for (QMdiSubWindow* child : m_area->subWindowList()) {
            child->showMinimized();
        }
    });
    // CreationOrder keeps the list in a fixed order, whatever order the windows were last
    // activated in. The separator is added only when at least one child exists.
    const QList<QMdiSubWindow*> children = m_area->subWindowList(QMdiArea::CreationOrder);
    if (!children.isEmpty()) {
        m_windowMenu->addSeparator();
    }
    for (QMdiSubWindow* child : children) {
        // Each item shows the caption of the child's own widget, and the item of the active child
        // is ticked. Choosing an item activates the child it captured; the menu is rebuilt each
        // time it opens, so the pointers are taken fresh each time.
        QAction* item = m_windowMenu->addAction(child->widget()->windowTitle());
        item->setCheckable(true);
        item->setChecked(child == m_area->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, child] { m_area->setActiveSubWindow(child); });
    }
}

// Cut, copy and paste act on the focused text field, whatever its kind.
void TAddrBook1::MenuEditClick(ClipboardAction action)
{
    // The action is turned into a method name, e.g. Copy → "copy". The focused widget's
    // meta-object is asked for a method "copy()", and the method is invoked only when it exists,
    // so text widgets with cut, copy and paste slots respond. Any other focused widget, or no
    // focus at all, is left alone.
    const char* const operation = action == ClipboardAction::Cut    ? "cut"
                                  : action == ClipboardAction::Copy ? "copy"
                                                                    : "paste";
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->metaObject()->indexOfMethod(QByteArray(QByteArray(operation) + "()").constData()) >= 0) {
        QMetaObject::invokeMethod(focused, operation);
    }
}

void TAddrBook1::buildToolbar()
{
    // The bar cannot be moved and shows text only. addButton names and hints each action;
    // addCommand also connects it to run.
    QToolBar* bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto addButton = [bar](const char* name, const QString& caption, const QString& hint) {
        QAction* action = bar->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(hint);
        return action;
    };
    const auto addCommand = [this, &addButton](const char* name, const QString& caption, const QString& hint,
                                               Command command) {
        connect(addButton(name, caption, hint), &QAction::triggered, this, [this, command] { run(command); });
    };
    addCommand("BooksBtn", QStringLiteral("Books"), QStringLiteral("Create and Change Address Books"),
               Command::AddressBooks);
    addCommand("AddressesBtn", QStringLiteral("Addresses"), QStringLiteral("Add and Change Names and Addresses"),
               Command::Addresses);
    // The E-Mail button opens the mail window for receiving, and the Schedules button runs
    // Planner, which is not the Create and Maintain Schedules window that the File menu opens.
    addCommand("EMailBtn", QStringLiteral("E-Mail"), QStringLiteral("Read and Send EMail"), Command::ReceiveMail);
    addCommand("SchedulesBtn", QStringLiteral("Schedules"), QStringLiteral("Create and Maintain Schedules"),
               Command::Planner);
    addCommand("NotesBtn", QStringLiteral("Notes"), QStringLiteral("Create and Maintain Clipboard Notes"),
               Command::Notes);
    bar->addSeparator();
    m_windowList = new QComboBox;
    m_windowList->setObjectName(QStringLiteral("CMBADDRESS"));
    m_windowList->setMinimumWidth(220);
    // activated is emitted only when the user picks a line, not when the list is filled from code.
    // CMBADDRESSChange receives the chosen row.
    connect(m_windowList, &QComboBox::activated, this, &TAddrBook1::CMBADDRESSChange);
    bar->addWidget(m_windowList);
    bar->addSeparator();
    QAction* previous = addButton("PreviousWindowBtn", QString(), QStringLiteral("Previous Window"));
    previous->setIcon(standardIcon(QStyle::SP_ArrowBack));
    connect(previous, &QAction::triggered, m_area, &QMdiArea::activatePreviousSubWindow);
    QAction* next = addButton("NextWindowBtn", QString(), QStringLiteral("Next Window"));
    next->setIcon(standardIcon(QStyle::SP_ArrowForward));
    connect(next, &QAction::triggered, m_area, &QMdiArea::activateNextSubWindow);
    // Previous and Next have no caption, so under the bar's text-only style they would show
    // nothing. Their own tool buttons, found through widgetForAction, are switched to icon-only.
    for (QAction* iconOnly : {previous, next}) {
        if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(iconOnly))) {
            button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
    }
    bar->addSeparator();
    // The Reports button opens the report dialog in its name-and-address-list mode.
    addCommand("ReportsBtn", QStringLiteral("Reports"), QStringLiteral("Print Reports"), Command::AddressList);
    bar->addSeparator();
    connect(addButton("HelpBtn", QStringLiteral("Help"), QStringLiteral("Help with Varnadesk")), &QAction::triggered,
            this, [this] { ShowHelp(QStringLiteral("Index.Htm")); });
    // Find Everywhere has a bar of its own at the right of the menus, where it stays in sight however narrow the
    // window: the tool bar's buttons already fill a window of its first width.
    auto* findBar = new QToolBar(QStringLiteral("Find Everywhere"));
    findBar->setObjectName(QStringLiteral("FindBar"));
    findBar->addWidget(buildFindEverywhere());
    menuBar()->setCornerWidget(findBar, Qt::TopRightCorner);
}

QToolBox* TAddrBook1::buildPager()
{
    // The Selections page comes first, then the three tree pages. Each page's open button runs
    // AddressBooks, Schedules or Notes respectively.
    m_pager = new QToolBox;
    m_pager->setObjectName(QStringLiteral("PageControl1"));
    m_pager->addItem(buildSelectionsPage(), QStringLiteral("Selections"));
    m_addressView->setObjectName(QStringLiteral("TreeView1"));
    m_addressView->setModel(m_addressModel);
    m_addressLabel->setObjectName(QStringLiteral("Label1"));
    m_pager->addItem(buildTreePage(m_addressView, m_addressLabel, "OpenDbBtn1", Command::AddressBooks),
                     QStringLiteral("Addresses"));
    m_scheduleView->setObjectName(QStringLiteral("TreeView2"));
    m_scheduleView->setModel(m_scheduleModel);
    m_scheduleLabel->setObjectName(QStringLiteral("Label2"));
    m_pager->addItem(buildTreePage(m_scheduleView, m_scheduleLabel, "OpenDbBtn2", Command::Schedules),
                     QStringLiteral("Schedules"));
    m_noteView->setObjectName(QStringLiteral("TreeView3"));
    m_noteView->setModel(m_noteModel);
    m_noteLabel->setObjectName(QStringLiteral("Label3"));
    m_pager->addItem(buildTreePage(m_noteView, m_noteLabel, "OpenDbBtn3", Command::Notes), QStringLiteral("Notes"));
    // A single click runs the tree's click handler, which records the chosen node; opening a
    // window is left to the double click set up in wireTrees.
    connect(m_addressView, &QTreeView::clicked, this, &TAddrBook1::TreeView1Click);
    connect(m_scheduleView, &QTreeView::clicked, this, &TAddrBook1::TreeView2Click);
    connect(m_noteView, &QTreeView::clicked, this, &TAddrBook1::TreeView3Click);
    return m_pager;
}

QWidget* TAddrBook1::buildSelectionsPage()
{
    // A picture and its button may run different commands. On the E-Mail task the picture runs
    // SendMail and the button runs ReceiveMail; every other task uses one command for both.
    struct Task
    {
        const char* name;
        QPixmap picture;
        QString pictureHint;
        QString caption;
        QString buttonHint;
        Command pictureCommand;
        Command buttonCommand;
    };
    const Task tasks[] = {
        {"AddressBooks", selectionPicture(m_icons.image(IconCache::BookImage), QColor(210, 225, 250)),
         QStringLiteral("Click here to Create and Change Address Books"), QStringLiteral("Address Books"),
         QStringLiteral("Create and Change Address Books"), Command::AddressBooks, Command::AddressBooks},
        {"NamesAddresses", selectionPicture(m_icons.image(IconCache::BookImage), QColor(220, 240, 210)),
         QStringLiteral("Click Here to View Names and Addresses"), QStringLiteral("Names and Addresses"),
         QStringLiteral("Add and Change Names and Addresses"), Command::Addresses, Command::Addresses},
        {"EMail", envelopePicture(), QStringLiteral("Click here to Send and Receive EMail"), QStringLiteral("E-Mail"),
         QStringLiteral("Read and Send EMail"), Command::SendMail, Command::ReceiveMail},
        {"Schedules", selectionPicture(m_icons.image(IconCache::ScheduleImage), QColor(250, 225, 210)),
         QStringLiteral("Click Here to Schedule Appointments"), QStringLiteral("Schedules"),
         QStringLiteral("Create and Maintain Schedules"), Command::Planner, Command::Planner},
        {"ClipNotes", selectionPicture(m_icons.image(IconCache::NoteImage), QColor(250, 245, 200)),
         QStringLiteral("Click here to Create and Change Clipboard Notes"), QStringLiteral("Clip Notes"),
         QStringLiteral("Create and Maintain Clipboard Notes"), Command::Notes, Command::Notes},
    };
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Selections"));
    auto* layout = new QVBoxLayout(page);
    for (const Task& task : tasks) {
        auto* picture = new QToolButton;
        picture->setObjectName(QString::fromLatin1(task.name) + QStringLiteral("Image"));
        picture->setIcon(task.picture);
        // deviceIndependentSize gives 48×48 whatever the screen scale, so the icon keeps its
        // logical size and uses the pixmap's extra pixels for sharpness.
        picture->setIconSize(task.picture.deviceIndependentSize().toSize());
        picture->setAutoRaise(true);
        picture->setToolTip(task.pictureHint);
        auto* button = new QPushButton(task.caption);
        button->setObjectName(QString::fromLatin1(task.name) + QStringLiteral("Btn"));
        button->setToolTip(task.buttonHint);
        connect(picture, &QToolButton::clicked, this, [this, command = task.pictureCommand] { run(command); });
        connect(button, &QPushButton::clicked, this, [this, command = task.buttonCommand] { run(command); });
        layout->addWidget(picture, 0, Qt::AlignHCenter);
        layout->addWidget(button);
    }
    layout->addStretch();
    return page;
}

QWidget* TAddrBook1::buildTreePage(QTreeView* tree, QLabel* label, const char* buttonName, Command command)
{
    auto* page = new QWidget;
    auto* open = new QToolButton;
    open->setObjectName(QString::fromLatin1(buttonName));
    connect(open, &QToolButton::clicked, this, [this, command] { run(command); });
    open->setToolTip(QStringLiteral("Open Database File"));
    open->setIcon(standardIcon(QStyle::SP_DirOpenIcon));
    tree->setHeaderHidden(true);
    tree->setUniformRowHeights(true);
    // A text wider than the pane scrolls sideways rather than being cut.
    new TreeWidth(tree);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With no edit triggers, a double click on a node is not taken as a request to rename it, so
    // it reaches the doubleClicked handlers in wireTrees.
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* heading = new QHBoxLayout;
    heading->addWidget(open);
    // The label and the tree take the stretch, so the open button keeps its natural size while the
    // label and tree fill the pane.
    heading->addWidget(label, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(heading);
    layout->addWidget(tree, 1);
    return page;
}

void TAddrBook1::buildStatusBar()
{
    // The clock panel keeps a minimum width of 260. The child panel's stretch of 1 gives it the
    // rest of the bar. The sync status is permanent, so it stays at the right edge.
    m_clockPanel = new QLabel;
    m_clockPanel->setObjectName(QStringLiteral("StatusPanel1"));
    m_clockPanel->setMinimumWidth(260);
    m_childPanel = new QLabel;
    m_childPanel->setObjectName(QStringLiteral("StatusPanel2"));
    statusBar()->addWidget(m_clockPanel);
    statusBar()->addWidget(m_childPanel, 1);
    statusBar()->addPermanentWidget(new SyncStatus(*this, *m_syncSession));
}

// File > Synchronise...: one window at a time, left open while the organiser is used.
void TAddrBook1::showSync()
{
    // findChild searches every descendant of the frame. Because a new window is parented to the
    // frame, the next call finds it and shows it again instead of making a second one.
    auto* window = findChild<SyncWindow*>();
    if (!window) {
        window = new SyncWindow(*this, *m_syncSession, this);
    }
    showWindow(window);
}
