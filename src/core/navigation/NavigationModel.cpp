#include "core/navigation/NavigationModel.h"

#include "core/media/IconCache.h"
#include "core/text/DisplayText.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {

// What a dragged child node carries: its top node's row and its own, good only within the one running program.
const QString kChildNodeFormat = QStringLiteral("application/x-varnadesk-child-node");

} // namespace

// An index's internal id is 0 for a top node and the top node's row + 1 for a child node.

NavigationModel::NavigationModel(const IconCache& images, QObject* parent)
    : QAbstractItemModel(parent)
    , m_images(images)
{
}

void NavigationModel::beginFill()
{
    beginResetModel();
    m_tops.clear();
}

int NavigationModel::addTopNode(const QString& text, int image)
{
    // Without a reader a node has no children.
    m_tops.push_back({text, namePartLength(text), image, {}, !m_reader});
    return int(m_tops.size()) - 1;
}

void NavigationModel::endFill()
{
    endResetModel();
}

void NavigationModel::forgetChildren()
{
    beginResetModel();
    for (TopNode& top : m_tops) {
        top.children.clear();
        top.read = false;
    }
    endResetModel();
}

int NavigationModel::childCount(int top)
{
    readChildren(top);
    return int(m_tops[size_t(top)].children.size());
}

QString NavigationModel::childText(int top, int child)
{
    readChildren(top);
    return m_tops[size_t(top)].children[size_t(child)];
}

QModelIndex NavigationModel::childIndex(int top, int child)
{
    readChildren(top);
    return createIndex(child, 0, quintptr(top) + 1);
}

// A top node that two of the same name share (they differ in letter case only) holds its children in the first;
// one that cannot be read shows none until the tree is read again, rather than asking at every look.
void NavigationModel::readChildren(int top)
{
    TopNode& node = m_tops[size_t(top)];
    if (node.read) {
        return;
    }
    node.read = true;
    const std::optional<std::vector<QString>> children =
        m_reader && findTop(topName(top)) == top ? m_reader(top) : std::nullopt;
    if (!children || children->empty()) {
        return;
    }
    beginInsertRows(topIndex(top), 0, int(children->size()) - 1);
    m_tops[size_t(top)].children = *children;
    endInsertRows();
}

int NavigationModel::findTop(const QString& name) const
{
    for (int top = 0; top < topCount(); ++top) {
        const TopNode& node = m_tops[size_t(top)];
        if (QStringView(node.text).left(node.nameLength).compare(name, Qt::CaseInsensitive) == 0) {
            return top;
        }
    }
    return -1;
}

QModelIndex NavigationModel::topIndex(int top) const
{
    return createIndex(top, 0, kTopLevel);
}

QModelIndex NavigationModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent)) {
        return {};
    }
    return parent.isValid() ? createIndex(row, 0, quintptr(parent.row()) + 1) : topIndex(row);
}

QModelIndex NavigationModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == kTopLevel) {
        return {};
    }
    return topIndex(int(child.internalId() - 1));
}

int NavigationModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid()) {
        return topCount();
    }
    return parent.internalId() == kTopLevel ? int(m_tops[size_t(parent.row())].children.size()) : 0;
}

int NavigationModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant NavigationModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    const bool isTop = index.internalId() == kTopLevel;
    const int top = isTop ? index.row() : int(index.internalId() - 1);
    // The tip shows the whole text, which a narrow pane cuts.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return isTop ? topText(top) : m_tops[size_t(top)].children[size_t(index.row())];
    }
    if (role == Qt::DecorationRole) {
        return m_images.image(topImage(top));
    }
    return {};
}

// A top node not read yet may have children: the view shows it as one that opens.
bool NavigationModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid()) {
        return !m_tops.empty();
    }
    if (parent.internalId() != kTopLevel) {
        return false;
    }
    const TopNode& node = m_tops[size_t(parent.row())];
    return !node.read || !node.children.empty();
}

bool NavigationModel::canFetchMore(const QModelIndex& parent) const
{
    return parent.isValid() && parent.internalId() == kTopLevel && !m_tops[size_t(parent.row())].read;
}

void NavigationModel::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent)) {
        readChildren(parent.row());
    }
}

Qt::ItemFlags NavigationModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractItemModel::flags(index);
    if (m_mover && index.isValid()) {
        flags |=
            index.internalId() == kTopLevel ? Qt::ItemIsDropEnabled : Qt::ItemIsDropEnabled | Qt::ItemIsDragEnabled;
    }
    return flags;
}

Qt::DropActions NavigationModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions NavigationModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList NavigationModel::mimeTypes() const
{
    return {kChildNodeFormat};
}

// One child node at a time: the first child among INDEXES.
QMimeData* NavigationModel::mimeData(const QModelIndexList& indexes) const
{
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && index.internalId() != kTopLevel) {
            QByteArray carried;
            QDataStream(&carried, QIODevice::WriteOnly) << qint32(index.internalId() - 1) << qint32(index.row());
            auto* data = new QMimeData;
            data->setData(kChildNodeFormat, carried);
            return data;
        }
    }
    return nullptr;
}

std::optional<NavigationModel::Drop> NavigationModel::dropOf(const QMimeData* data, const QModelIndex& parent) const
{
    if (!m_mover || !data || !data->hasFormat(kChildNodeFormat) || !parent.isValid()) {
        return std::nullopt;
    }
    const int target = parent.internalId() == kTopLevel ? parent.row() : int(parent.internalId() - 1);
    QDataStream stream(data->data(kChildNodeFormat));
    qint32 top = -1;
    qint32 child = -1;
    stream >> top >> child;
    const bool known = stream.status() == QDataStream::Ok && top >= 0 && top < topCount() && child >= 0 &&
                       size_t(child) < m_tops[size_t(top)].children.size();
    if (!known || top == target) {
        return std::nullopt;
    }
    return Drop{top, child, target};
}

bool NavigationModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int, int,
                                      const QModelIndex& parent) const
{
    return action == Qt::MoveAction && dropOf(data, parent).has_value();
}

// The mover does the work and rebuilds what it must; the dragged node is not removed here.
bool NavigationModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                   const QModelIndex& parent)
{
    if (!canDropMimeData(data, action, row, column, parent)) {
        return false;
    }
    const Drop drop = *dropOf(data, parent);
    m_mover(drop.top, drop.child, drop.targetTop);
    return true;
}
