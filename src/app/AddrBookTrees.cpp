// The main window's navigation trees: building them from the tables and what a click on them chooses.

#include "app/AddrBook.h"

#include "app/Clock.h"
#include "app/DisplayText.h"
#include "app/Globals.h"
#include "app/NavigationModel.h"
#include "app/Prompts.h"
#include "storage/ConnectionText.h"
#include "storage/DataSet.h"

#include <QLabel>
#include <QStringBuilder>
#include <QTreeView>

// A tree of top nodes, one per row of a table of named rows.
struct TAddrBook1::TopNodes
{
    QString table;
    QString nameColumn;
    QString descColumn;
    QString iconColumn;
    // seedName and seedDesc fill the one row that is added when the table is empty.
    QString seedName;
    QString seedDesc;
    // Points at the global that holds the chosen top name; when that global is empty it is set to
    // the first row's name.
    QString* current;
    NavigationModel* model;
    QTreeView* view;
    QLabel* label;
    // Used for a row with no icon path, or whose icon gives a negative index.
    int defaultImage;
};

// Child nodes under the top nodes that their group column names.
struct TAddrBook1::ChildNodes
{
    QString table;
    // With rows sorted by the group column, the group changes only at group boundaries, so findTop
    // runs once per group.
    QString sort;
    QStringList columns; // the first is the group column
    // Builds a child's text from the open rows and the column positions, which follow the order of
    // columns.
    std::function<QString(const DataSet&, const QVector<int>&)> text;
    NavigationModel* model;
    QTreeView* view;
};

// Opens ROWS with the database path first. When that fails and LoginConnect succeeds, it tries
// again with the login connection text. The user sees only the error of the attempt that ran last.
bool TAddrBook1::openTreeTable(DataSet& rows, const QString& table, const QString& sort, const QStringList& columns)
{
    const TGlobals& g = globals();
    rows.setConnectionString(BaseConnectionString(g.DatabasePath, g.ProgramFolder));
    rows.setTableName(table);
    rows.setColumns(columns);
    rows.setSort(sort);
    if (rows.open()) {
        return true;
    }
    // Kept so that the first open's error is the one shown when LoginConnect fails.
    const QString firstError = rows.lastError();
    if (LoginConnect(g.DatabasePath)) {
        rows.setConnectionString(g.LoginConnectionString);
        if (rows.open()) {
            return true;
        }
        Prompts::inform(this, rows.lastError());
        return false;
    }
    Prompts::inform(this, firstError);
    return false;
}

// Fills the model's top level with one node per table row, in name order. It selects the row whose
// name matches the current global, ignoring case. It returns false, after telling the user, when
// the table cannot be opened or seeded.
bool TAddrBook1::buildTopNodes(const TopNodes& nodes)
{
    DataSet rows;
    const QString created = QStringLiteral("DateCreated");
    const QString updated = QStringLiteral("DateUpdated");
    if (!openTreeTable(rows, nodes.table, nodes.nameColumn,
                       {nodes.nameColumn, nodes.descColumn, nodes.iconColumn, created, updated})) {
        return false;
    }
    // An empty table gets one seed row, so there is always a node to choose; a failed post stops
    // the build.
    if (rows.isEmpty()) {
        const QDateTime now = Clock::now();
        rows.append();
        rows.setValue(nodes.nameColumn, nodes.seedName);
        rows.setValue(nodes.descColumn, nodes.seedDesc);
        rows.setValue(created, now);
        rows.setValue(updated, now);
        if (!rows.post()) {
            Prompts::inform(this, rows.lastError());
            return false;
        }
    }
    rows.first();
    // When nothing is chosen yet, the first row by name becomes current, and the loop below then
    // matches it and sets the label.
    if (nodes.current->isEmpty()) {
        *nodes.current = rows.text(nodes.nameColumn);
    }
    // The column positions are looked up once, so the loop reads each row by index.
    const int name = rows.columnIndex(nodes.nameColumn);
    const int desc = rows.columnIndex(nodes.descColumn);
    const int icon = rows.columnIndex(nodes.iconColumn);
    const int stamp = rows.columnIndex(updated);
    int selected = -1;
    nodes.model->beginFill();
    for (; !rows.eof(); rows.next()) {
        const QString rowName = rows.text(name);
        const QString iconPath = rows.text(icon).trimmed();
        const int image = iconPath.isEmpty() ? -1 : IconIndex(iconPath);
        // The node text is the name, the description and the shown update time, joined by
        // kNodeSeparator.
        const int top = nodes.model->addTopNode(rowName % kNodeSeparator % rows.text(desc) % kNodeSeparator
                                                   % displayStoredDateTime(rows.text(stamp)),
                                               image < 0 ? nodes.defaultImage : image);
        // When several names match without regard to case, the last one stays selected.
        if (rowName.compare(*nodes.current, Qt::CaseInsensitive) == 0) {
            selected = top;
            nodes.label->setText(*nodes.current);
        }
    }
    nodes.model->endFill();
    // When no row matched, selected stays -1 and the view's selection is cleared.
    selectTop(nodes.view, nodes.model, selected);
    return true;
}

// Hangs child nodes under the matching top nodes in one forward pass over the table; a row whose
// group names no top node is dropped. The top row that was current before the fill is selected
// again afterwards.
bool TAddrBook1::buildChildNodes(const ChildNodes& nodes)
{
    DataSet rows;
    rows.setForwardOnly(true); // a hundred thousand addresses are read once, not kept
    if (!openTreeTable(rows, nodes.table, nodes.sort, nodes.columns)) {
        return false;
    }
    nodes.view->setCursor(Qt::BusyCursor);
    const QModelIndex current = nodes.view->currentIndex();
    // Only a current top node is restored; a current child gives -1, and so a cleared selection.
    const int selected = current.isValid() && !current.parent().isValid() ? current.row() : -1;
    QVector<int> columns;
    for (const QString& column : nodes.columns) {
        columns << rows.columnIndex(column);
    }
    QString lastGroup;
    int parent = -1;
    nodes.model->beginChildFill();
    for (; !rows.eof(); rows.next()) {
        const QString group = rows.text(columns[0]);
        // The parent < 0 test makes the first row look up its group even when that group is empty
        // and so equals the starting lastGroup. It also repeats the lookup while a group finds no
        // top. For example, rows in groups A, A, B look up A once and B once.
        if (group != lastGroup || parent < 0) {
            lastGroup = group;
            parent = nodes.model->findTop(group);
        }
        if (parent >= 0) {
            nodes.model->addChildNode(parent, nodes.text(rows, columns));
        }
    }
    nodes.model->endFill();
    selectTop(nodes.view, nodes.model, selected);
    nodes.view->unsetCursor();
    return true;
}

// Makes top node TOP current, or clears the selection when TOP is negative.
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
    // Address books come from AddrBook, with *Default as the seed row, and the selection follows
    // CurrentAddressBook.
    return buildTopNodes({QStringLiteral("AddrBook"), QStringLiteral("AddrBookName"), QStringLiteral("AddrBookDesc"),
                          QStringLiteral("AddrBookIcon"), QStringLiteral("*Default"),
                          QStringLiteral("Default Address Book 1 Description"), &globals().CurrentAddressBook,
                          m_addressModel, m_addressView, m_addressLabel, IconCache::BookImage});
}

bool TAddrBook1::BuildAddressNodes()
{
    // Addresses are sorted by book, then by last name. Each child shows the last name, the first
    // name, the phone as phoneText gives it, and the ID. The ID stays last so that
    // textBeforeLastSeparator can cut it off on a click.
    return buildChildNodes({QStringLiteral("Addresses"), QStringLiteral("ADBOOKID;LASTNAME"),
                            {QStringLiteral("ADBOOKID"), QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME"),
                             QStringLiteral("HOMEPHONE"), QStringLiteral("ID")},
                            [](const DataSet& rows, const QVector<int>& c) -> QString {
                                return rows.text(c[1]) % kNodeSeparator % rows.text(c[2])
                                       % kNodeSeparator % phoneText(rows.value(c[3])) % kNodeSeparator
                                       % rows.text(c[4]);
                            },
                            m_addressModel, m_addressView});
}

bool TAddrBook1::BuildScheduleNodes()
{
    return buildTopNodes({QStringLiteral("Schedule"), QStringLiteral("ScheduleName"), QStringLiteral("ScheduleDesc"),
                          QStringLiteral("ScheduleIcon"), QStringLiteral("Schedule 1"),
                          QStringLiteral("Schedule 1 Description"), &globals().CurrentSchedule, m_scheduleModel,
                          m_scheduleView, m_scheduleLabel, IconCache::ScheduleImage});
}

bool TAddrBook1::BuildEntryNodes()
{
    // Each schedule entry shows its event, date and begin time, with its schedule name last.
    return buildChildNodes({QStringLiteral("ScheduleDetail"), QStringLiteral("ScheduleName"),
                            {QStringLiteral("ScheduleName"), QStringLiteral("ScheduleEvent"),
                             QStringLiteral("ScheduleDate"), QStringLiteral("ScheduleBeginTime")},
                            [](const DataSet& rows, const QVector<int>& c) -> QString {
                                return rows.text(c[1]) % kNodeSeparator % FormatScheduleDate(rows.text(c[2]))
                                       % kNodeSeparator % rows.text(c[3]) % kNodeSeparator % rows.text(c[0]);
                            },
                            m_scheduleModel, m_scheduleView});
}

bool TAddrBook1::BuildNoteNodes()
{
    return buildTopNodes({QStringLiteral("NoteBook"), QStringLiteral("NoteBookName"), QStringLiteral("NoteBookDesc"),
                          QStringLiteral("NoteBookIcon"), QStringLiteral("Note 1"), QStringLiteral("Note 1 Description"),
                          &globals().CurrentNote, m_noteModel, m_noteView, m_noteLabel, IconCache::NoteImage});
}

int TAddrBook1::FindBookNode(const QString& name) const
{
    return m_addressModel->findTop(name);
}

// Looks up PATH's icon in the cache, using the list colour. It then stores the cache's size in the
// globals, since a new path may have made the cache grow.
int TAddrBook1::IconIndex(const QString& path)
{
    const int index = m_icons.IconIndex(path, colorFromValue(globals().ListColor));
    globals().IconCount = m_icons.count();
    return index;
}

// ---- clicks

void TAddrBook1::TreeView1Click()
{
    // A child click sets the book from its parent, and sets SelectedAddress to the book, a
    // separator and the child's text without its trailing ID. A top click sets only the book.
    const QModelIndex node = m_addressView->currentIndex();
    if (!node.isValid()) {
        return;
    }
    TGlobals& g = globals();
    if (node.parent().isValid()) {
        const int top = node.parent().row();
        const QString address = textBeforeLastSeparator(m_addressModel->childText(top, node.row()));
        g.CurrentAddressBook = m_addressModel->topName(top);
        g.SelectedAddress = g.CurrentAddressBook + kNodeSeparator + address;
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
    // A schedule entry chooses the schedule of its parent node.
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
    // A click on a child selects the note book of its parent, as with schedules.
    globals().CurrentNote = m_noteModel->topName(node.parent().isValid() ? node.parent().row() : node.row());
    m_noteLabel->setText(globals().CurrentNote);
}
