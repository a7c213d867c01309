/*
 * Draws list rows whose text is HTML held under kHtmlRole. paint lets the style draw the row's
 * background and selection with the plain text removed. It then lays the HTML out in a
 * QTextDocument and draws it clipped to the row. sizeHint lays it out the same way and returns the
 * document's width and height.
 */
#include "ui/search/HitDelegate.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextDocument>

namespace {

constexpr int kMargin = 4;

void layOut(QTextDocument& document, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    document.setDefaultFont(option.font);
    document.setDocumentMargin(kMargin);
    document.setHtml(index.data(HitDelegate::kHtmlRole).toString());
    // A row with no width yet is laid out 400 wide, so a height can still be measured.
    document.setTextWidth(option.rect.width() > 0 ? option.rect.width() : 400);
}

} // namespace

void HitDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    item.text.clear();
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, view);
    QTextDocument document;
    layOut(document, option, index);
    QAbstractTextDocumentLayout::PaintContext context;
    const bool selected = option.state & QStyle::State_Selected;
    // Selected rows draw their text in the highlighted-text colour, so it stays readable on the
    // selection.
    context.palette.setColor(QPalette::Text,
                             option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->save();
    // The document draws from its own origin, so the painter is moved to the row and clipped to
    // it.
    painter->translate(option.rect.topLeft());
    painter->setClipRect(option.rect.translated(-option.rect.topLeft()));
    document.documentLayout()->draw(painter, context);
    painter->restore();
}

QSize HitDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QTextDocument document;
    layOut(document, option, index);
    return QSize(int(document.idealWidth()), int(document.size().height()));
}
