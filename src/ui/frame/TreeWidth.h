#pragma once

#include <QHash>
#include <QObject>
#include <QPersistentModelIndex>

class QTreeView;

// Keeps the one column of a tree as wide as the widest node it shows (the top nodes and the children of the open
// ones), so that a text wider than the pane scrolls sideways rather than being cut. The header's fit to contents
// would lay out the text of every node again after each reset of the model; this finds the widest texts from the
// widths of their characters and asks the view for the laid-out width of those few alone.
class TreeWidth : public QObject
{
public:
    // TREE already shows its model.
    explicit TreeWidth(QTreeView* tree);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void measureAll(); // the top nodes and the children of the open ones
    void rowsChanged(const QModelIndex& parent);
    void opened(const QModelIndex& parent);
    // The width the widest of PARENT's rows needs, its indentation included; the top nodes' for an invalid PARENT.
    int widestRow(const QModelIndex& parent) const;
    void fit();

    QTreeView* m_tree;
    bool m_measured = false; // false while the tree is hidden: it is measured when shown
    int m_topWidth = 0;
    QHash<QPersistentModelIndex, int> m_childWidths; // of the nodes whose children have been measured
};
