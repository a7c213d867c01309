#include "ui/frame/AddrBook.h"

#include "ui/addresses/AddrPict.h"
#include "ui/addresses/AddrType.h"
#include "ui/addresses/Address.h"
#include "ui/addresses/BookMain.h"
#include "ui/addresses/SelAdbk.h"
#include "ui/help/About.h"
#include "ui/help/MDIChild9.h"
#include "ui/mail/EMail.h"
#include "ui/notes/NoteBook.h"
#include "ui/personal/Qorvinelm.h"
#include "ui/printing/AddrRept.h"
#include "ui/printing/FrmLetr.h"
#include "ui/printing/LablRept.h"
#include "ui/printing/NoteRept.h"
#include "ui/printing/SchdRept.h"
#include "ui/schedules/ReminderWatch.h"
#include "ui/schedules/SchdDetl.h"
#include "ui/schedules/SchdMain.h"
#include "ui/schedules/TextSrch.h"

#include "core/media/PictureLoader.h"
#include "core/navigation/NavigationModel.h"
#include "core/navigation/TreeRows.h"
#include "core/state/Clock.h"
#include "core/state/Globals.h"
#include "core/state/ProgramFolder.h"
#include "core/storage/Backups.h"
#include "core/storage/Database.h"
#include "core/storage/FileLock.h"
#include "core/storage/Leftovers.h"
#include "core/sync/SyncSession.h"
#include "core/text/DisplayText.h"
#include "ui/common/ChildWindow.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/ModalDialog.h"
#include "ui/common/Prompts.h"
#include "ui/common/RecordWindow.h"
#include "ui/common/WindowPlace.h"
#include "ui/frame/DBLogin.h"
#include "ui/frame/PictureArea.h"
#include "ui/frame/SetConf.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBox>
#include <QTreeView>

namespace {

// The splash stays on top of every window: it goes before the first message or login.
void dropSplash(QWidget*& splash)
{
    if (splash) {
        splash->hide();
        splash->deleteLater();
        splash = nullptr;
    }
}

// A file of a newer version is read and never written: the user hears so once, at the start.
void warnOfNewerSchema(QWidget* window, const ProgramTables& tables)
{
    QString error;
    const auto database = DatabaseConnection::open(tables.connectionText(), error);
    if (database && database->newerSchema()) {
        Prompts::inform(window, QStringLiteral("The database file %1 was made by a newer version of Varnadesk: this "
                                               "one shows what it holds, but saves nothing to it.")
                                    .arg(database->path()));
    }
}

} // namespace

TAddrBook1::TAddrBook1(QWidget* parent)
    : QMainWindow(parent)
    , m_tables(findProgramFolder(), [this](const Login& shown) { return askForLogin(shown); })
    , m_addressModel(new NavigationModel(m_icons, this))
    , m_scheduleModel(new NavigationModel(m_icons, this))
    , m_noteModel(new NavigationModel(m_icons, this))
    , m_addressView(new QTreeView)
    , m_scheduleView(new QTreeView)
    , m_noteView(new QTreeView)
    , m_addressLabel(new QLabel)
    , m_scheduleLabel(new QLabel)
    , m_noteLabel(new QLabel)
    , m_area(new PictureArea)
    , m_timer(new QTimer(this))
    , m_syncSession(new SyncSession(this))
{
    m_addressModel->setChildReader([this](int top) { return readChildNodes(addressNodes(), *m_addressModel, top); });
    m_scheduleModel->setChildReader([this](int top) { return readChildNodes(entryNodes(), *m_scheduleModel, top); });
    letAddressesMove();
    setObjectName(QStringLiteral("TAddrBook1"));
    setWindowTitle(QStringLiteral("A Varnadesk"));
    buildMenus();
    buildToolbar();
    auto* splitter = new QSplitter;
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(buildPager());
    splitter->addWidget(m_area);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 540});
    setCentralWidget(splitter);
    buildStatusBar();
    connect(m_area, &QMdiArea::subWindowActivated, this, &TAddrBook1::SubWindowActivated);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &TAddrBook1::Timer1Timer);

    // The long-lived windows, created hidden in their fixed order.
    m_bookMain = new TBookMain1(*this, this);
    m_login = new TDBLogin1(this);
    m_options = new TSetConf1(*this, this);
    m_addrType = new TAddrType1(*this, this);
    m_email = new TEMail1(*this, this);
    m_personal = new TQorvinelm1(*this, this);
    m_schdMain = new TSchdMain1(*this, this);
    m_selectBook = new TSelAdbk1(*this, this);
    m_addrRept = new TAddrRept1(*this, this);
    m_schdRept = new TSchdRept1(*this, this);
    m_noteRept = new TNoteRept1(*this, this);
    m_lablRept = new TLablRept1(*this, this);
    m_frmLetr = new TFrmLetr1(*this, this);
    m_search = new TTextSrch1(*this, this);
    m_about = new TAbout1(*this, this);
    m_pictureView = new TAddrPict1(this);
    connect(m_options, &TSetConf1::colorsChanged, this, &TAddrBook1::InitColors);
    connect(m_options, &TSetConf1::syncWindowAsked, this, &TAddrBook1::showSync);
    wireTrees();
}

TAddrBook1::~TAddrBook1()
{
    // The child windows are hidden while the frame goes: the window list must not follow them then.
    disconnect(m_area, nullptr, this, nullptr);
}

void TAddrBook1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        FormShow();
    }
}

// The show sequence reads the database only once the window is on the screen: a login asked for meanwhile
// then sits over a painted main window.
void TAddrBook1::setVisible(bool visible)
{
    QMainWindow::setVisible(visible);
    if (visible && m_treesWanted) {
        m_treesWanted = false;
        FormShowTrees();
    }
}

void TAddrBook1::FormShow()
{
    // One organiser works on a file at a time: a second one says which process has it and reads nothing.
    QString holder;
    m_fileLock = FileLock::take(findProgramFolder(), holder);
    if (!holder.isEmpty()) {
        m_refused = true;
        dropSplash(m_splash);
        Prompts::error(this, QStringLiteral("The database file %1 is already open in %2. Only one organiser at a "
                                            "time may work on it: use that one, or close it and start again.")
                                 .arg(databasePathIn(findProgramFolder()), holder));
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    TGlobals& g = globals();
    resize(800, 605);
    static_cast<ColorRoles&>(g) = defaultColors();
    g.BoldText = false;
    g.GridLines = false;
    g.HelpLeft = 1500;
    g.HelpTop = 100;
    g.HelpHeight = 1400;
    g.HelpWidth = 1000;
    g.FromEMailAddress.clear();
    g.ToEMailAddresses = {};
    g.ShowSourceOption = false;
    g.MaximizeWindows = true;
    InitColors();
    g.StartUpSchedule.clear();
    g.CurrentNote.clear();
    g.ReportMode = kReportAddressList;
    g.ProgramFolder = findProgramFolder();
    g.DatabasePath = databasePathIn(g.ProgramFolder);
    const QString optionsFile = g.ProgramFolder + QStringLiteral("/Options.INI");
    if (LoadOptions(optionsFile, g, m_geometry).isEmpty()) {
        SaveOptions(optionsFile, g, m_geometry);
    }
    WindowPlace::placeOnScreen(this, QRect(m_geometry.left, m_geometry.top, m_geometry.width, m_geometry.height));
    LoadColors(g.ProgramFolder, g);
    InitColors();
    m_treesWanted = true;
}

// The splash goes before the database is first read: it stays on top of every window, and the login and
// the messages of a failed opening would sit under it.
void TAddrBook1::FormShowTrees()
{
    TGlobals& g = globals();
    dropSplash(m_splash);
    if (buildAllTrees()) {
        ShowMainPicture();
        if (m_addressModel->topCount() > 0) {
            g.CurrentAddressBook = m_addressModel->topName(0);
        }
        m_pager->setCurrentIndex(0);
        warnOfNewerSchema(this, m_tables);
        backUpOncePerDay();
        // From the event loop, once the window is on the screen, where the building shows its progress.
        QTimer::singleShot(0, this, &TAddrBook1::prepareSearchIndex);
        m_tables.forgetPassword();
        g.SearchKind = kSearchSchedules;
        g.AddressesAdded = false;
        g.PictureFile.clear();
        g.PictureCaption.clear();
        (new ReminderWatch(m_tables, this))->start();
    }
    Timer1Timer();
    m_timer->start();
}

// The first start of a day copies the file aside, on the connection the trees were read with; what killed work
// left behind goes first.
void TAddrBook1::backUpOncePerDay()
{
    const TGlobals& g = globals();
    const QString connection = m_tables.connectionText();
    Leftovers::removeIn(g.ProgramFolder, connection);
    const QString error = Backups::backUpOncePerDay(connection, g.ProgramFolder, Clock::now());
    if (!error.isEmpty()) {
        Prompts::inform(this, error);
    }
}

bool TAddrBook1::buildAllTrees()
{
    return BuildBookNodes() && BuildAddressNodes() && BuildScheduleNodes() && BuildEntryNodes() && BuildNoteNodes();
}

// The child windows, then the record windows on show, are asked to close first; one that its user keeps open
// with an unsaved change keeps the program running.
void TAddrBook1::closeEvent(QCloseEvent* event)
{
    if (m_refused) {
        event->accept();
        return;
    }
    for (QMdiSubWindow* child : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (!child->close()) {
            event->ignore();
            return;
        }
    }
    for (RecordWindow* window : findChildren<RecordWindow*>(Qt::FindDirectChildrenOnly)) {
        if (window->isVisible() && !window->close()) {
            event->ignore();
            return;
        }
    }
    // The e-mail window writes its log as it closes.
    if (m_email->isVisible() && !m_email->close()) {
        event->ignore();
        return;
    }
    m_geometry = {x(), y(), height(), width()};
    SaveOptions(globals().ProgramFolder + QStringLiteral("/Options.INI"), globals(), m_geometry);
    m_timer->stop();
    event->accept();
}

void TAddrBook1::Timer1Timer()
{
    m_clockPanel->setText(QString(9, u' ') + displayDateTime(Clock::now()));
}

std::optional<Login> TAddrBook1::askForLogin(const Login& shown)
{
    m_login->setShown(shown);
    const bool accepted = ModalDialog::run(*m_login) == QDialog::Accepted;
    if (globals().DialogCancelled) {
        globals().DialogCancelled = false;
        return std::nullopt;
    }
    // The close box stores nothing: the login goes on with what the session held.
    return accepted ? m_login->given() : shown;
}

// The help window is made when help is first asked for; while it is open, asking again only brings it
// forward, and its activation shows the page.
void TAddrBook1::ShowHelp(const QString& topic)
{
    TGlobals& g = globals();
    g.HelpPagePath = sharedFilePath(g.ProgramFolder, QStringLiteral("Help/") + topic);
    if (!g.HelpWindowOpen || !m_help) {
        m_help = new TMDIChild9(*this, this);
    }
    m_help->pageAskedFor();
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void TAddrBook1::InitColors()
{
    ColorScheme::InitColors(this, ColorScheme::Surface::MainWindow);
}

QString TAddrBook1::ShowMainPicture()
{
    const QString path = globals().MainPicturePath.trimmed();
    if (path.isEmpty()) {
        m_area->setPicture({});
        return {};
    }
    const LoadedPicture picture = loadPicture(path);
    m_area->setPicture(QPixmap::fromImage(picture.image));
    return picture.error;
}

// ---- child windows and the window list

QMdiSubWindow* TAddrBook1::addChildWindow(QWidget* child)
{
    QMdiSubWindow* window = m_area->addSubWindow(child);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(child, &QWidget::windowTitleChanged, this, &TAddrBook1::childWindowsChanged);
    connect(window, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, &TAddrBook1::childWindowsChanged); });
    if (globals().MaximizeWindows) {
        window->showMaximized();
    } else {
        window->show();
    }
    childWindowsChanged();
    return window;
}

TAddress1* TAddrBook1::openAddressWindow(const QString& caption)
{
    auto* window = new TAddress1(*this);
    if (!caption.isEmpty()) {
        window->setWindowTitle(caption);
    }
    addChildWindow(window);
    return window;
}

TNoteBook1* TAddrBook1::openNotesWindow()
{
    auto* window = new TNoteBook1(*this);
    window->setWindowTitle(QStringLiteral("Clip Notes - ") + globals().CurrentNote);
    addChildWindow(window);
    return window;
}

TSchdDetl1* TAddrBook1::openPlannerWindow()
{
    auto* window = new TSchdDetl1(*this);
    window->setWindowTitle(QStringLiteral("Schedule - ") + globals().CurrentSchedule);
    addChildWindow(window);
    return window;
}

void TAddrBook1::rebuildTree(TreeRebuild tree)
{
    switch (tree) {
    case TreeRebuild::Addresses:
        if (BuildBookNodes()) {
            BuildAddressNodes();
        }
        break;
    case TreeRebuild::Schedules:
        if (BuildScheduleNodes()) {
            BuildEntryNodes();
        }
        break;
    case TreeRebuild::Notes:
        BuildNoteNodes();
        break;
    case TreeRebuild::None:
        break;
    }
}

void TAddrBook1::showPictureViewer()
{
    m_pictureView->show();
    m_pictureView->raise();
    m_pictureView->activateWindow();
}

void TAddrBook1::runSearch()
{
    ModalDialog::run(*m_search);
}

void TAddrBook1::showCurrentBook()
{
    m_addressLabel->setText(globals().CurrentAddressBook);
}

// The window list, the Window menu and the picture follow the open child windows.
void TAddrBook1::childWindowsChanged()
{
    const QList<QMdiSubWindow*> children = m_area->subWindowList(QMdiArea::CreationOrder);
    const QSignalBlocker quiet(m_windowList);
    m_windowList->clear();
    for (QMdiSubWindow* child : children) {
        m_windowList->addItem(child->widget() ? child->widget()->windowTitle() : child->windowTitle());
    }
    QMdiSubWindow* active = m_area->activeSubWindow();
    m_windowList->setCurrentIndex(int(children.indexOf(active)));
    m_childPanel->setText(active && active->widget() ? active->widget()->windowTitle() : QString());
    if (children.isEmpty()) {
        mergeEditMenu(nullptr);
    }
    m_area->setPictureWanted(true);
}

void TAddrBook1::SubWindowActivated(QMdiSubWindow* window)
{
    const auto* withMenu = window ? dynamic_cast<const HasEditMenu*>(window->widget()) : nullptr;
    mergeEditMenu(withMenu ? withMenu->editMenu() : nullptr);
    childWindowsChanged();
}

void TAddrBook1::mergeEditMenu(QMenu* childMenu)
{
    if (m_mergedEdit && (!childMenu || m_mergedEdit != childMenu->menuAction())) {
        menuBar()->removeAction(m_mergedEdit);
        m_mergedEdit = nullptr;
    }
    if (childMenu && !m_mergedEdit) {
        m_mergedEdit = childMenu->menuAction();
        menuBar()->insertAction(m_editMenu->menuAction(), m_mergedEdit);
    }
    m_editMenu->menuAction()->setVisible(m_mergedEdit == nullptr);
}

void TAddrBook1::CMBADDRESSChange(int line)
{
    if (line < 0) {
        return;
    }
    const QString caption = m_windowList->itemText(line);
    for (QMdiSubWindow* child : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (child->widget() && child->widget()->windowTitle() == caption) {
            m_area->setActiveSubWindow(child);
            return;
        }
    }
}
