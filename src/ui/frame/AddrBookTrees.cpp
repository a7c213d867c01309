// The main window's navigation trees: building them from the tables and what a click on them chooses.

#include "ui/frame/AddrBook.h"

#include "core/navigation/NavigationModel.h"
#include "core/navigation/TreeRows.h"
#include "core/state/Globals.h"
#include "core/storage/AddressMove.h"
#include "core/storage/DataSet.h"
#include "core/storage/FilterText.h"
#include "core/text/DisplayText.h"
#include "ui/addresses/Address.h"
#include "ui/common/Prompts.h"
#include "ui/frame/PictureArea.h"
#include "ui/schedules/SchdDetl.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QTimer>
#include <QTreeView>

// Where a tree's nodes are shown and which name of the application state it follows.
struct TAddrBook1::TreeView
{
    QString* current;
    NavigationModel* model;
    QTreeView* view;
    QLabel* label;
};

bool TAddrBook1::openTreeTable(DataSet& rows, const QString& table, const QString& sort, const QStringList& columns)
{
    rows.setTableName(table);
    rows.setColumns(columns);
    rows.setSort(sort);
    if (m_tables.openOnlyAfterLogin(rows)) {
        return true;
    }
    Prompts::inform(this, rows.lastError());
    return false;
}

bool TAddrBook1::buildTopNodes(const TopNodeSource& source, const TreeView& tree, int defaultImage)
{
    DataSet rows;
    rows.setForwardOnly(true); // ten thousand notes are read once, not kept
    if (!openTreeTable(rows, source.table, source.nameColumn, source.columns())) {
        return false;
    }
    if (rows.isEmpty()) { // an empty table is given its first row, which a forward-only set cannot write
        rows.close();
        rows.setForwardOnly(false);
        if (!openTreeTable(rows, source.table, source.nameColumn, source.seedColumns())) {
            return false;
        }
    }
    const TopNodesRead read = readTopNodes(
        rows, source, *tree.model, *tree.current, [this](const QString& path) { return IconIndex(path); },
        defaultImage);
    if (!read.error.isEmpty()) {
        Prompts::inform(this, read.error);
        return false;
    }
    if (read.current >= 0) {
        tree.label->setText(*tree.current);
    }
    selectTop(tree.view, tree.model, read.current);
    return true;
}

// The children of one top node, in the order of the whole table: those whose group column names it.
std::optional<std::vector<QString>> TAddrBook1::readChildNodes(const ChildNodeSource& source,
                                                               const NavigationModel& model, int top)
{
    DataSet rows;
    rows.setForwardOnly(true); // a hundred thousand addresses are read once, not kept
    rows.setTableName(source.table);
    rows.setColumns(source.columns);
    rows.setSort(source.sort);
    rows.setFilter(equalsFilter(source.columns.first(), model.topName(top)));
    rows.setFiltered(true);
    // A node opened after the start-up is read with the login the start-up made, without asking again.
    if (!m_tables.openAfterEarlierLogin(rows)) {
        Prompts::inform(this, rows.lastError());
        return std::nullopt;
    }
    const Result<std::vector<QString>> read = readChildTexts(rows, source);
    if (!read.ok()) {
        Prompts::inform(this, read.error);
        return std::nullopt;
    }
    return read.value;
}

// A tree's children are read when a node is opened: building them forgets those read before, and the node that was
// current stays current.
void TAddrBook1::forgetChildNodes(QTreeView* view, NavigationModel* model)
{
    const QModelIndex current = view->currentIndex();
    const int selected = current.isValid() && !current.parent().isValid() ? current.row() : -1;
    model->forgetChildren();
    selectTop(view, model, selected);
}

void TAddrBook1::selectTop(QTreeView* tree, NavigationModel* model, int top)
{
    if (top >= 0) {
        tree->setCurrentIndex(model->topIndex(top));
    } else {
        tree->clearSelection();
    }
}

bool TAddrBook1::BuildBookNodes()
{
    return buildTopNodes(bookNodes(), {&globals().CurrentAddressBook, m_addressModel, m_addressView, m_addressLabel},
                         IconCache::BookImage);
}

bool TAddrBook1::BuildAddressNodes()
{
    forgetChildNodes(m_addressView, m_addressModel);
    return true;
}

bool TAddrBook1::BuildScheduleNodes()
{
    return buildTopNodes(scheduleNodes(),
                         {&globals().CurrentSchedule, m_scheduleModel, m_scheduleView, m_scheduleLabel},
                         IconCache::ScheduleImage);
}

bool TAddrBook1::BuildEntryNodes()
{
    forgetChildNodes(m_scheduleView, m_scheduleModel);
    return true;
}

bool TAddrBook1::BuildNoteNodes()
{
    return buildTopNodes(noteNodes(), {&globals().CurrentNote, m_noteModel, m_noteView, m_noteLabel},
                         IconCache::NoteImage);
}

int TAddrBook1::FindBookNode(const QString& name) const
{
    return m_addressModel->findTop(name);
}

int TAddrBook1::IconIndex(const QString& path)
{
    const int index = m_icons.IconIndex(path, colorFromValue(globals().ListColor));
    globals().IconCount = m_icons.count();
    return index;
}

// ---- moving an address to another book

void TAddrBook1::letAddressesMove()
{
    // The node's number (its text after the last separator) and the book are taken at the drop; the move is made
    // after the drop has ended, as it may have something to say and it rebuilds the tree dropped on.
    m_addressModel->setChildMover([this](int top, int child, int targetTop) {
        const QString text = m_addressModel->childText(top, child);
        const qint64 id = text.mid(textBeforeLastSeparator(text).size() + kNodeSeparator.size()).toLongLong();
        const QString target = m_addressModel->topName(targetTop);
        QTimer::singleShot(0, this, [this, id, target] { moveAddressNode(id, target); });
    });
    m_addressView->setDragDropMode(QAbstractItemView::DragDrop);
    m_addressView->setDefaultDropAction(Qt::MoveAction);
    m_addressView->setDropIndicatorShown(true);
}

void TAddrBook1::moveAddressNode(qint64 id, const QString& book)
{
    const Result<QString> moved = AddressMove::moveToBook(m_tables.connectionText(), id, book);
    if (!moved.ok()) {
        Prompts::inform(this, moved.error);
        return;
    }
    addressMoved(moved.value, book);
    const int shown = FindBookNode(book);
    if (shown >= 0) {
        m_addressView->expand(m_addressModel->topIndex(shown));
    }
}

void TAddrBook1::addressMoved(const QString& fromBook, const QString& toBook)
{
    rebuildTree(TreeRebuild::Addresses);
    for (QMdiSubWindow* child : m_area->subWindowList()) {
        auto* names = qobject_cast<TAddress1*>(child->widget());
        if (!names) {
            continue;
        }
        const auto shows = [names](const QString& book) {
            return names->book().compare(book, Qt::CaseInsensitive) == 0;
        };
        if (shows(fromBook) || shows(toBook)) {
            names->readBookAgain();
        }
    }
}

void TAddrBook1::syncApplied()
{
    rebuildTree(TreeRebuild::Addresses);
    rebuildTree(TreeRebuild::Schedules);
    for (QMdiSubWindow* child : m_area->subWindowList()) {
        if (auto* names = qobject_cast<TAddress1*>(child->widget())) {
            names->readBookAgain();
        } else if (auto* planner = qobject_cast<TSchdDetl1*>(child->widget())) {
            planner->readDayAgain();
        }
    }
}

// ---- clicks

void TAddrBook1::TreeView1Click()
{
    const QModelIndex node = m_addressView->currentIndex();
    if (!node.isValid()) {
        return;
    }
    TGlobals& g = globals();
    if (node.parent().isValid()) {
        const int top = node.parent().row();
        const QString text = m_addressModel->childText(top, node.row());
        const QString address = textBeforeLastSeparator(text);
        g.CurrentAddressBook = m_addressModel->topName(top);
        g.SelectedAddress = g.CurrentAddressBook + kNodeSeparator + address;
        g.SelectedAddressID = text.mid(address.size() + kNodeSeparator.size());
    } else {
        g.CurrentAddressBook = m_addressModel->topName(node.row());
    }
    m_addressLabel->setText(g.CurrentAddressBook);
}

void TAddrBook1::TreeView2Click()
{
    const QModelIndex node = m_scheduleView->currentIndex();
    if (!node.isValid()) {
        return;
    }
    const int top = node.parent().isValid() ? node.parent().row() : node.row();
    globals().CurrentSchedule = m_scheduleModel->topName(top);
    m_scheduleLabel->setText(globals().CurrentSchedule);
}

void TAddrBook1::TreeView3Click()
{
    const QModelIndex node = m_noteView->currentIndex();
    if (!node.isValid()) {
        return;
    }
    globals().CurrentNote = m_noteModel->topName(node.parent().isValid() ? node.parent().row() : node.row());
    m_noteLabel->setText(globals().CurrentNote);
}
