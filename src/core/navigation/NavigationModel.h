#pragma once

#include <QAbstractItemModel>
#include <QString>
#include <vector>

class IconCache;

// One navigation tree: top nodes (books, schedules or notes) with their child nodes (addresses or
// entries). Kept as plain vectors, so that a tree of a hundred thousand nodes fills in a blink.
class NavigationModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit NavigationModel(const IconCache& images, QObject* parent = nullptr);

    // Filling: between a begin and endFill() the views are told nothing. beginFill() starts an empty
    // tree, beginChildFill() keeps the top nodes and empties them.
    void beginFill();
    void beginChildFill();
    int addTopNode(const QString& text, int image);
    void addChildNode(int top, const QString& text);
    void endFill();

    int topCount() const { return int(m_tops.size()); }
    int childCount(int top) const { return int(m_tops[size_t(top)].children.size()); }
    QString topText(int top) const { return m_tops[size_t(top)].text; }
    QString topName(int top) const { return m_tops[size_t(top)].name; }
    QString childText(int top, int child) const { return m_tops[size_t(top)].children[size_t(child)]; }
    int topImage(int top) const { return m_tops[size_t(top)].image; }

    // The top node whose name part equals NAME without regard to letter case; -1 when none does.
    int findTop(const QString& name) const;

    QModelIndex topIndex(int top) const;
    QModelIndex childIndex(int top, int child) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct TopNode
    {
        QString text;
        QString name;
        int image;
        std::vector<QString> children;
    };

    static constexpr quintptr kTopLevel = 0;

    const IconCache& m_images;
    std::vector<TopNode> m_tops;
};
