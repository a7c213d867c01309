#pragma once

#include <QAbstractItemModel>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class IconCache;

// One navigation tree: top nodes (books, schedules or notes) with their child nodes (addresses or
// entries). A top node's children are read when they are first asked for, by the view opening the node or by a
// caller, so that a tree of a million addresses starts with its books alone.
class NavigationModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    // Reads the texts of the children of one top node; nothing when they cannot be read (the reader has said why).
    using ChildReader = std::function<std::optional<std::vector<QString>>(int top)>;
    // Takes a child node dropped onto another top node: CHILD of TOP onto TARGET_TOP.
    using ChildMover = std::function<void(int top, int child, int targetTop)>;

    explicit NavigationModel(const IconCache& images, QObject* parent = nullptr);

    // Filling the top nodes: between beginFill() and endFill() the views are told nothing. Their children are
    // read by the child reader, when there is one.
    void beginFill();
    int addTopNode(const QString& text, int image);
    void endFill();
    void setChildReader(ChildReader reader) { m_reader = std::move(reader); }
    // With a mover, a child node can be dragged onto a top node other than its own.
    void setChildMover(ChildMover mover) { m_mover = std::move(mover); }
    // Forgets every child read so far: each top node is read again when its children are next asked for.
    void forgetChildren();

    int topCount() const { return int(m_tops.size()); }
    QString topText(int top) const { return m_tops[size_t(top)].text; }
    QString topName(int top) const { return m_tops[size_t(top)].text.left(m_tops[size_t(top)].nameLength); }
    int topImage(int top) const { return m_tops[size_t(top)].image; }
    bool childrenRead(int top) const { return m_tops[size_t(top)].read; }
    // The children of TOP, read first when they have not been.
    int childCount(int top);
    QString childText(int top, int child);
    QModelIndex childIndex(int top, int child);

    // The top node whose name part equals NAME without regard to letter case; -1 when none does.
    int findTop(const QString& name) const;

    QModelIndex topIndex(int top) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

private:
    struct TopNode
    {
        QString text;
        qsizetype nameLength; // the name is the text before its first separator
        int image;
        std::vector<QString> children;
        bool read = false;
    };

    void readChildren(int top);
    // The top and child a drag carries, and the top node it is dropped on (or on one of its children); none when
    // the drop is not a move of one child onto another top node of this tree.
    struct Drop
    {
        int top;
        int child;
        int targetTop;
    };
    std::optional<Drop> dropOf(const QMimeData* data, const QModelIndex& parent) const;

    static constexpr quintptr kTopLevel = 0;

    const IconCache& m_images;
    std::vector<TopNode> m_tops;
    ChildReader m_reader;
    ChildMover m_mover;
};
