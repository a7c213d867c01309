#include "ui/frame/TreeWidth.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

namespace {

// How many of the texts found widest are laid out as the view lays them out: the widths found from the characters
// leave out kerning, which could reorder texts of nearly the same width.
constexpr size_t kLaidOut = 8;

// The width of a text as the sum of the widths of its characters, each asked of the font once. A text with a
// character from U+0300 on, where characters start to combine and join, is measured whole.
class TextWidths
{
public:
    explicit TextWidths(const QFont& font)
        : m_metrics(font)
    {
        m_widths.fill(-1);
    }

    qreal of(const QString& text)
    {
        qreal width = 0;
        for (const QChar c : text) {
            if (c.unicode() >= m_widths.size()) {
                return m_metrics.horizontalAdvance(text);
            }
            qreal& known = m_widths[c.unicode()];
            if (known < 0) {
                known = m_metrics.horizontalAdvance(c);
            }
            width += known;
        }
        return width;
    }

private:
    QFontMetricsF m_metrics;
    std::array<qreal, 0x300> m_widths;
};

int depth(const QModelIndex& node)
{
    return node.isValid() ? 1 + depth(node.parent()) : 0;
}

} // namespace

TreeWidth::TreeWidth(QTreeView* tree)
    : QObject(tree)
    , m_tree(tree)
{
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::Fixed);
    QAbstractItemModel* model = tree->model();
    connect(model, &QAbstractItemModel::modelReset, this, &TreeWidth::measureAll);
    connect(model, &QAbstractItemModel::rowsInserted, this, &TreeWidth::rowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TreeWidth::rowsChanged);
    connect(tree, &QTreeView::expanded, this, &TreeWidth::opened);
    connect(tree, &QTreeView::collapsed, this, &TreeWidth::fit);
    tree->installEventFilter(this);
    measureAll();
}

// A new font or style changes every width; a tree hidden while its nodes changed is measured when it is shown.
bool TreeWidth::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FontChange || type == QEvent::StyleChange || (type == QEvent::Show && !m_measured)) {
        measureAll();
    }
    return QObject::eventFilter(watched, event);
}

void TreeWidth::measureAll()
{
    m_childWidths.clear();
    m_measured = m_tree->isVisible();
    if (!m_measured) {
        return;
    }
    m_topWidth = widestRow({});
    const QAbstractItemModel* model = m_tree->model();
    for (int top = 0; top < model->rowCount(); ++top) {
        const QModelIndex node = model->index(top, 0);
        if (m_tree->isExpanded(node)) {
            m_childWidths.insert(node, widestRow(node));
        }
    }
    fit();
}

// Children not shown are measured when their node is opened.
void TreeWidth::rowsChanged(const QModelIndex& parent)
{
    if (!m_measured) {
        return;
    }
    if (!parent.isValid()) {
        m_topWidth = widestRow({});
    } else if (m_tree->isExpanded(parent)) {
        m_childWidths.insert(parent, widestRow(parent));
    } else {
        m_childWidths.remove(parent);
    }
    fit();
}

void TreeWidth::opened(const QModelIndex& parent)
{
    if (m_measured && !m_childWidths.contains(parent)) {
        m_childWidths.insert(parent, widestRow(parent));
    }
    fit();
}

int TreeWidth::widestRow(const QModelIndex& parent) const
{
    const QAbstractItemModel* model = m_tree->model();
    const int rows = model->rowCount(parent);
    TextWidths widths(m_tree->font());
    std::vector<std::pair<qreal, int>> found;
    found.reserve(size_t(rows));
    for (int row = 0; row < rows; ++row) {
        found.emplace_back(widths.of(model->index(row, 0, parent).data().toString()), row);
    }
    const auto widest = found.begin() + qsizetype(std::min(kLaidOut, found.size()));
    std::partial_sort(found.begin(), widest, found.end(), std::greater<>());
    int width = 0;
    for (auto each = found.begin(); each != widest; ++each) {
        width = std::max(width, m_tree->sizeHintForIndex(model->index(each->second, 0, parent)).width());
    }
    const int level = depth(parent) + (m_tree->rootIsDecorated() ? 1 : 0);
    return width + level * m_tree->indentation();
}

// The widest of the top nodes and of the children shown, as the header would fit its section to them.
void TreeWidth::fit()
{
    if (!m_measured) {
        return;
    }
    int width = m_topWidth;
    for (auto each = m_childWidths.cbegin(); each != m_childWidths.cend(); ++each) {
        if (each.key().isValid() && m_tree->isExpanded(each.key())) {
            width = std::max(width, each.value());
        }
    }
    QHeaderView* header = m_tree->header();
    width = std::max(width, header->sectionSizeHint(0));
    header->resizeSection(0, std::clamp(width, header->minimumSectionSize(), header->maximumSectionSize()));
}
