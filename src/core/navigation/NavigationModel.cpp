#include "core/navigation/NavigationModel.h"

#include "core/media/IconCache.h"
#include "core/text/DisplayText.h"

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

void NavigationModel::beginChildFill()
{
    beginResetModel();
    for (TopNode& top : m_tops) {
        top.children.clear();
    }
}

int NavigationModel::addTopNode(const QString& text, int image)
{
    m_tops.push_back({text, namePart(text), image, {}});
    return int(m_tops.size()) - 1;
}

void NavigationModel::addChildNode(int top, const QString& text)
{
    m_tops[size_t(top)].children.push_back(text);
}

void NavigationModel::endFill()
{
    endResetModel();
}

int NavigationModel::findTop(const QString& name) const
{
    for (int top = 0; top < topCount(); ++top) {
        if (m_tops[size_t(top)].name.compare(name, Qt::CaseInsensitive) == 0) {
            return top;
        }
    }
    return -1;
}

QModelIndex NavigationModel::topIndex(int top) const
{
    return createIndex(top, 0, kTopLevel);
}

QModelIndex NavigationModel::childIndex(int top, int child) const
{
    return createIndex(child, 0, quintptr(top) + 1);
}

QModelIndex NavigationModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0 || row >= rowCount(parent)) {
        return {};
    }
    return parent.isValid() ? childIndex(parent.row(), row) : topIndex(row);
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
    return parent.internalId() == kTopLevel ? childCount(parent.row()) : 0;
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
        return isTop ? topText(top) : childText(top, index.row());
    }
    if (role == Qt::DecorationRole) {
        return m_images.image(topImage(top));
    }
    return {};
}
