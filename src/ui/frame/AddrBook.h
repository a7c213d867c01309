#pragma once

#include "core/media/IconCache.h"
#include "core/state/OptionsFile.h"
#include "core/storage/ProgramTables.h"
#include "ui/common/Frame.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class DataSet;
class FileLock;
class FindEverywhere;
struct SearchHit;
class NavigationModel;
struct ChildNodeSource;
struct TopNodeSource;
class PictureArea;
class QComboBox;
class QLabel;
class QMdiSubWindow;
class QMenu;
class QModelIndex;
class QTimer;
class QToolBox;
class QTreeView;
class SyncSession;
class TAbout1;
class TAddrPict1;
class TAddrRept1;
class TFrmLetr1;
class TNoteRept1;
class TSchdRept1;
class TLablRept1;
class TMDIChild9;
class TAddrType1;
class TAddress1;
class TNoteBook1;
class TSelAdbk1;
class TSchdDetl1;
class TTextSrch1;
class TBookMain1;
class TDBLogin1;
class TEMail1;
class TQorvinelm1;
class TSchdMain1;
class TSetConf1;

// The main window: the frame with its menus, toolbar, navigation trees and window list, which holds
// every child window and builds the trees from which books, schedules and notes are chosen.
class TAddrBook1 : public QMainWindow, public Frame
{
    Q_OBJECT

public:
    explicit TAddrBook1(QWidget* parent = nullptr);
    ~TAddrBook1() override;

    void setVisible(bool visible) override;

    // The splash window that the show sequence removes before it first reads the database.
    void setSplash(QWidget* splash) { m_splash = splash; }

    // Tree builders; each shows the data layer's error and gives back false when its table cannot be read.
    bool BuildBookNodes();
    bool BuildAddressNodes();
    bool BuildScheduleNodes();
    bool BuildEntryNodes();
    bool BuildNoteNodes();
    int FindBookNode(const QString& name) const override;
    int IconIndex(const QString& path);
    const IconCache& icons() const override { return m_icons; }

    ProgramTables& tables() override { return m_tables; }
    void ShowHelp(const QString& topic) override;
    void rebuildTree(TreeRebuild tree) override;
    void addressMoved(const QString& fromBook, const QString& toBook) override;
    void syncApplied() override;
    void showPictureViewer() override;
    void runSearch() override;
    void InitColors();
    QString ShowMainPicture() override;

    // Takes CHILD into the frame as a child window with a place in the window list.
    QMdiSubWindow* addChildWindow(QWidget* child);
    // Opens a names-and-addresses window on the current book, captioned CAPTION when one is given.
    TAddress1* openAddressWindow(const QString& caption = {});
    TNoteBook1* openNotesWindow();
    TSchdDetl1* openPlannerWindow();
    // Shows the current address book in the label of the Addresses page.
    void showCurrentBook() override;

    NavigationModel* addressTree() const override { return m_addressModel; }
    NavigationModel* scheduleTree() const override { return m_scheduleModel; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void Timer1Timer();
    void TreeView1Click();
    void TreeView2Click();
    void TreeView3Click();
    void CMBADDRESSChange(int line);
    void SubWindowActivated(QMdiSubWindow* window);

private:
    // What the Edit menu does to the focused text field.
    enum class ClipboardAction { Cut, Copy, Paste };
    void MenuEditClick(ClipboardAction action);
    // Building the frame (AddrBookFrame.cpp).
    void buildMenus();
    void buildToolbar();
    QToolBox* buildPager();
    QWidget* buildSelectionsPage();
    // What a menu item, a toolbar button or a button of the side pane asks the frame for.
    enum class Command {
        AddressBooks,
        Addresses,
        AddressTypes,
        Personal,
        Schedules,
        Planner,
        Notes,
        SelectBook,
        ReceiveMail,
        SendMail,
        QuickAddresses,
        AddressList,
        Labels,
        FormLetters,
        LabelSetUp,
        FormLetterSetUp,
        SchedulePrint,
        NotePrint,
        About,
    };
    QWidget* buildTreePage(QTreeView* tree, QLabel* label, const char* buttonName, Command open);
    void buildStatusBar();
    void showSync();
    QAction* addMenuItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut = {});
    // A menu item that runs COMMAND.
    void addMenuItem(QMenu* menu, const QString& caption, Command command);
    void fillWindowMenu();
    void addCloseChildItem(QMenu* file);
    QWidget* windowFor(Command command) const;
    void run(Command command);
    void wireTrees();
    static void showWindow(QWidget* window);
    void showReport(const QString& mode);

    // The show sequence, up to the trees.
    void FormShow();
    // The show sequence from the trees on, run when the window has been put on the screen.
    void FormShowTrees();
    bool buildAllTrees();
    void backUpOncePerDay();

    // The login dialog, asked for by the tables when the file needs a password.
    std::optional<Login> askForLogin(const Login& shown);
    // Opening a table for a tree, with the login retry (AddrBookTrees.cpp).
    bool openTreeTable(DataSet& rows, const QString& table, const QString& sort, const QStringList& columns);
    struct TreeView;
    bool buildTopNodes(const TopNodeSource& source, const TreeView& tree, int defaultImage);
    std::optional<std::vector<QString>> readChildNodes(const ChildNodeSource& source, const NavigationModel& model,
                                                       int top);
    void forgetChildNodes(QTreeView* view, NavigationModel* model);
    void selectTop(QTreeView* tree, NavigationModel* model, int top);
    // Dragging an address node onto another book's node moves the address there (AddrBookTrees.cpp).
    void letAddressesMove();
    void moveAddressNode(qint64 id, const QString& book);

    void childWindowsChanged();
    void mergeEditMenu(QMenu* childMenu);

    // Find Everywhere (AddrBookSearch.cpp): the tool bar's box, the index built at the start when the file lacks
    // it, and each kind of hit opened in its own window at its record.
    FindEverywhere* buildFindEverywhere();
    void focusFindEverywhere();
    void prepareSearchIndex();
    void openSearchHit(const SearchHit& hit);
    bool openAddressHit(const SearchHit& hit);
    bool openEntryHit(const SearchHit& hit);

    QWidget* m_splash = nullptr;
    SavedGeometry m_geometry;
    bool m_shownOnce = false;
    bool m_treesWanted = false;           // the show sequence waits for the window to be on the screen
    std::unique_ptr<FileLock> m_fileLock; // the database file, held for the session
    ProgramTables m_tables;
    bool m_refused = false; // another organiser had the file: this one opened nothing
    IconCache m_icons;
    NavigationModel* m_addressModel;
    NavigationModel* m_scheduleModel;
    NavigationModel* m_noteModel;
    QTreeView* m_addressView;
    QTreeView* m_scheduleView;
    QTreeView* m_noteView;
    QLabel* m_addressLabel;
    QLabel* m_scheduleLabel;
    QLabel* m_noteLabel;
    QToolBox* m_pager = nullptr;
    PictureArea* m_area;
    QComboBox* m_windowList = nullptr;
    FindEverywhere* m_findEverywhere = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QPointer<QAction> m_mergedEdit; // a child window's menu, gone with the child
    QLabel* m_clockPanel = nullptr;
    QLabel* m_childPanel = nullptr;
    QTimer* m_timer;
    SyncSession* m_syncSession; // the sync thread and the session's sync password
    TBookMain1* m_bookMain;
    TDBLogin1* m_login;
    TSetConf1* m_options;
    TAddrType1* m_addrType;
    TEMail1* m_email;
    TQorvinelm1* m_personal;
    TSchdMain1* m_schdMain;
    TSelAdbk1* m_selectBook;
    TAddrRept1* m_addrRept;
    TSchdRept1* m_schdRept;
    TNoteRept1* m_noteRept;
    TLablRept1* m_lablRept;
    TFrmLetr1* m_frmLetr;
    TTextSrch1* m_search;
    TAbout1* m_about;
    TAddrPict1* m_pictureView;
    QPointer<TMDIChild9> m_help; // exists while the help window is open
};
