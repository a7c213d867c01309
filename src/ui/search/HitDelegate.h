#pragma once

#include <QStyledItemDelegate>

// Draws a Find Everywhere row from its rich text: a hit's title, where it is, and its snippet with the matching
// words marked; a kind's heading.
class HitDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The role of a row's rich text.
    static constexpr int kHtmlRole = Qt::UserRole + 1;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
