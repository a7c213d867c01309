/*
 * Draws one day as a column of fixed-height time slots under a header, with a side bar of time
 * labels, and lays the caller's items over it as rounded boxes placed side by side where they
 * meet. The mouse and keys choose a span of slots, select, move and resize items, and ask for a
 * menu. New items are not made here: insertRequested asks for one, and the owner answers with
 * addItem. Changes made by dragging or typing are reported through itemChanged, and items are
 * retyped in a child QPlainTextEdit that finishEditing writes back. beginUpdate and endUpdate
 * bracket batches, so lanes are laid out and the view repainted once per batch.
 */
#include "ui/schedules/DayPlanner.h"

#include "core/schedules/TimeSlots.h"
#include "ui/common/MemoKeys.h"
#include "ui/common/Prompts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kEdge = 4; // pixels at an item's top and bottom that resize it

} // namespace

DayPlanner::DayPlanner(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Planner1"));
    setToolTip(QStringLiteral("Right Click to Add Schedule Event"));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // One arrow click on the scroll bar moves one slot.
    verticalScrollBar()->setSingleStep(kSlotHeight);
    updateScrollRange();
}

QSize DayPlanner::minimumSizeHint() const
{
    // At least the side bar plus four slots wide and the header plus eight slots tall, with the
    // frame counted on both sides.
    constexpr int twoHours = 8;
    const int frame = 2 * frameWidth();
    return {kSideBar + 4 * kSlotHeight + frame, kHeader + twoHours * kSlotHeight + frame};
}

// ---- items

void DayPlanner::beginUpdate()
{
    // Calls nest, and only the endUpdate that brings the count back to zero repaints.
    ++m_updating;
}

void DayPlanner::endUpdate()
{
    // An endUpdate at a count of zero does nothing.
    if (m_updating > 0 && --m_updating == 0) {
        repaint();
    }
}

void DayPlanner::repaint()
{
    // Inside a batch nothing is laid out or repainted; endUpdate does it once.
    if (m_updating == 0) {
        layOutLanes();
        viewport()->update();
    }
}

int DayPlanner::addItem(const PlannerItem& item)
{
    PlannerItem added = item;
    // The item is held inside the day and made at least one slot long. Example: begin -3 and end
    // -1 become slots 0 to 1.
    added.begin = std::clamp(added.begin, 0, TimeSlots::kSlots - 1);
    added.end = std::clamp(added.end, added.begin + 1, TimeSlots::kSlots);
    m_items.push_back(added);
    repaint();
    // The new item is always last, so its index is the count less one.
    return itemCount() - 1;
}

void DayPlanner::removeItem(int index)
{
    // Any open editor is finished first, while m_editing still points at the item it was opened
    // on.
    finishEditing();
    m_items.erase(m_items.begin() + index);
    // The selection follows its item. Example: with item 2 selected, removing item 0 makes it item
    // 1, and removing item 2 clears the selection.
    m_selected = m_selected == index ? -1 : (m_selected > index ? m_selected - 1 : m_selected);
    repaint();
}

void DayPlanner::clearItems()
{
    finishEditing();
    m_items.clear();
    m_selected = -1;
    repaint();
}

void DayPlanner::setItem(int index, const PlannerItem& item)
{
    // Unlike addItem, the item is stored as given, without clamping.
    m_items[size_t(index)] = item;
    repaint();
}

void DayPlanner::selectItem(int index)
{
    m_selected = index >= 0 && index < itemCount() ? index : -1;
    repaint();
}

void DayPlanner::selectSpan(int begin, int end)
{
    // The span is order-free and clamped. Example: selectSpan(5, 3) gives slots 3 to 5, and
    // selectSpan(4, 4) grows to slots 4 to 5.
    m_spanBegin = std::clamp(std::min(begin, end), 0, TimeSlots::kSlots - 1);
    m_spanEnd = std::clamp(std::max(begin, end), m_spanBegin + 1, TimeSlots::kSlots);
    repaint();
}

QString DayPlanner::beginText(int index) const
{
    return TimeSlots::twentyFourHour().at(item(index).begin);
}

QString DayPlanner::endText(int index) const
{
    // end is an exclusive slot index that may equal kSlots, so an item ending at the day's end
    // wraps to the first label.
    return TimeSlots::twentyFourHour().at(item(index).end % TimeSlots::kSlots);
}

QString DayPlanner::spanText(int index) const
{
    return beginText(index) + QStringLiteral(" - ") + endText(index);
}

void DayPlanner::insertOverSpan()
{
    // Any item selection is dropped, because the request is for the span.
    m_selected = -1;
    for (const PlannerItem& other : m_items) {
        // A visible item of nonzero length that meets the span blocks it, unless both that item
        // and the planner allow overlap.
        if (other.visible && other.end > other.begin && other.meets(m_spanBegin, m_spanEnd) &&
            (!other.allowsOverlap || !m_allowsOverlap)) {
            Prompts::inform(this, QStringLiteral("Cannot create item.\r\nSelected period already contains an item "
                                                 "without overlap !"));
            return;
        }
    }
    // Nothing is added here; the item count grows only if a receiver calls addItem.
    emit insertRequested(m_spanBegin, m_spanEnd);
}

void DayPlanner::setTitle(const QString& title)
{
    m_title = title;
    viewport()->update();
}

void DayPlanner::setColors(const QColor& working, const QColor& outsideWork)
{
    m_working = working;
    m_outsideWork = outsideWork;
    viewport()->update();
}

void DayPlanner::scrollToItem(int index)
{
    if (index >= 0 && index < itemCount()) {
        // One slot is kept above the item, and the scroll bar clamps a value below zero.
        verticalScrollBar()->setValue(item(index).begin * kSlotHeight - kSlotHeight);
    }
}

void DayPlanner::scrollToSlot(int slot)
{
    verticalScrollBar()->setValue(slot * kSlotHeight);
}

// ---- geometry

int DayPlanner::slotTop(int slot) const
{
    // The viewport y of a slot's top edge after scrolling; it may be negative or lie beyond the
    // view.
    return kHeader + slot * kSlotHeight - verticalScrollBar()->value();
}

int DayPlanner::slotAt(int y) const
{
    // The inverse of slotTop, clamped so that points above the header give slot 0 and points past
    // the last slot give the last slot.
    return std::clamp((y - kHeader + verticalScrollBar()->value()) / kSlotHeight, 0, TimeSlots::kSlots - 1);
}

// Items that meet share the width: each gets a lane among as many lanes as meet there.
void DayPlanner::layOutLanes()
{
    // Each entry is a pair: the item's lane, and the number of lanes its rows share.
    m_lanes.assign(m_items.size(), {0, 1});
    for (size_t i = 0; i < m_items.size(); ++i) {
        std::vector<int> taken;
        for (size_t j = 0; j < i; ++j) {
            // First pass: each item takes the lowest lane not used by an earlier item it meets.
            // Example: A gets lane 0, B meeting A gets 1, and C meeting only B gets 0.
            if (m_items[j].meets(m_items[i].begin, m_items[i].end)) {
                taken.push_back(m_lanes[j].first);
            }
        }
        int lane = 0;
        while (std::find(taken.begin(), taken.end(), lane) != taken.end()) {
            ++lane;
        }
        m_lanes[i].first = lane;
    }
    for (size_t i = 0; i < m_items.size(); ++i) {
        int lanes = m_lanes[i].first + 1;
        for (size_t j = 0; j < m_items.size(); ++j) {
            // Second pass: starting from its own lane, an item's lane count is the highest lane
            // plus one among the items it meets, so items meeting the same crowd split the width
            // alike.
            if (m_items[j].meets(m_items[i].begin, m_items[i].end)) {
                lanes = std::max(lanes, m_lanes[j].first + 1);
            }
        }
        m_lanes[i].second = lanes;
    }
}

QRect DayPlanner::itemRect(int index) const
{
    const PlannerItem& shown = item(index);
    const int width = viewport()->width() - kSideBar - 4;
    // Lanes are missing for items added inside an update batch, and such an item takes the full
    // width until the next layout.
    const auto [lane, lanes] = index < int(m_lanes.size()) ? m_lanes[size_t(index)] : std::pair{0, 1};
    // Example: 300 usable pixels and 3 lanes give lanes 100 pixels wide.
    const int laneWidth = std::max(1, width / std::max(1, lanes));
    // Each box is 2 pixels narrower than its lane and one pixel short of its slots, so
    // neighbouring boxes show a gap.
    return QRect(kSideBar + 2 + lane * laneWidth, slotTop(shown.begin), laneWidth - 2,
                 (shown.end - shown.begin) * kSlotHeight - 1);
}

int DayPlanner::itemAt(const QPoint& point) const
{
    // The search runs from the last item, which is painted on top, so a click hits what shows.
    for (int index = itemCount() - 1; index >= 0; --index) {
        if (item(index).visible && itemRect(index).contains(point)) {
            return index;
        }
    }
    return -1;
}

void DayPlanner::updateScrollRange()
{
    verticalScrollBar()->setPageStep(viewport()->height());
    // The content is the header plus every slot; the range is how far that exceeds the viewport,
    // never below zero.
    verticalScrollBar()->setRange(0, std::max(0, kHeader + TimeSlots::kSlots * kSlotHeight - viewport()->height()));
}

void DayPlanner::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
    layOutLanes();
}

// ---- painting

void DayPlanner::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    // Order matters: slots, then items, then the header painted last, so items scrolled under it
    // are covered.
    paintSlots(painter);
    paintItems(painter);
    painter.fillRect(0, 0, viewport()->width(), kHeader, palette().button());
    painter.setPen(palette().buttonText().color());
    painter.drawText(QRect(kSideBar, 0, viewport()->width() - kSideBar, kHeader), Qt::AlignVCenter | Qt::AlignLeft,
                     m_title);
}

void DayPlanner::paintSlots(QPainter& painter)
{
    const int width = viewport()->width();
    for (int slot = 0; slot < TimeSlots::kSlots; ++slot) {
        const int top = slotTop(slot);
        // Slots wholly above the header or below the view are skipped.
        if (top + kSlotHeight < kHeader || top > viewport()->height()) {
            continue;
        }
        const bool working = slot >= TimeSlots::kWorkBegins && slot < TimeSlots::kWorkEnds;
        const bool chosen = slot >= m_spanBegin && slot < m_spanEnd;
        // The chosen span's highlight takes precedence over the working and outside-work colors.
        painter.fillRect(kSideBar, top, width - kSideBar, kSlotHeight,
                         chosen ? palette().highlight().color().lighter(160) : (working ? m_working : m_outsideWork));
        painter.fillRect(0, top, kSideBar, kSlotHeight, palette().button());
        painter.setPen(QColor(0xA0, 0xA0, 0xA0));
        // Every fourth slot's line runs across the side bar too and carries a time label.
        painter.drawLine(slot % 4 == 0 ? 0 : kSideBar, top, width, top);
        if (slot % 4 == 0) {
            painter.setPen(palette().buttonText().color());
            painter.drawText(QRect(2, top, kSideBar - 6, kSlotHeight), Qt::AlignRight | Qt::AlignVCenter,
                             TimeSlots::twentyFourHour().at(slot));
        }
    }
}

void DayPlanner::paintItems(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    for (int index = 0; index < itemCount(); ++index) {
        const PlannerItem& shown = item(index);
        if (!shown.visible) {
            continue;
        }
        const QRect box = itemRect(index);
        QPainterPath shape;
        shape.addRoundedRect(box, 5, 5);
        // A translucent copy offset by two pixels forms the shadow.
        painter.fillPath(shape.translated(2, 2), QColor(0, 0, 0, 50));
        painter.fillPath(shape, shown.background);
        painter.setPen(QPen(index == m_selected ? palette().highlight().color() : QColor(0x60, 0x60, 0x60),
                            index == m_selected ? 2 : 1));
        painter.drawPath(shape);
        QFont captionFont = font();
        captionFont.setBold(true);
        painter.setFont(captionFont);
        painter.setPen(Qt::black);
        // The first slot row of the box holds the bold time span, and the item's lines wrap below
        // it.
        const QRect caption(box.left() + 4, box.top() + 1, box.width() - 8, kSlotHeight - 2);
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, spanText(index));
        painter.setFont(shown.font);
        painter.setPen(shown.textColor);
        painter.drawText(box.adjusted(4, kSlotHeight, -4, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                         shown.lines.join(u'\n'));
    }
}

// ---- mouse and keys

// Only the left button drags, moves and resizes; a right press picks what the menu acts on and keeps the
// chosen span when it lands inside it.
void DayPlanner::mousePressEvent(QMouseEvent* event)
{
    finishEditing();
    setFocus();
    const QPoint point = event->position().toPoint();
    // Presses on the header or side bar are ignored, after the editor has been finished and focus
    // taken.
    if (point.y() < kHeader || point.x() < kSideBar) {
        return;
    }
    const bool left = event->button() == Qt::LeftButton;
    const int hit = itemAt(point);
    m_dragSlot = slotAt(point.y());
    m_drag = Drag::None;
    if (hit >= 0) {
        // Move or resize as the press met the item on the screen: making its row current may scroll the view.
        if (left) {
            const QRect box = itemRect(hit);
            // A press within kEdge pixels of the top or bottom resizes that edge; a press
            // elsewhere moves the item.
            m_drag = point.y() <= box.top() + kEdge
                         ? Drag::ResizeTop
                         : (point.y() >= box.bottom() - kEdge ? Drag::ResizeBottom : Drag::Move);
        }
        selectItem(hit);
        emit itemEntered(hit);
        m_dragSlot = slotAt(point.y()); // the drag counts from the slot now under the mouse
        return;
    }
    selectItem(-1);
    if (!left && m_dragSlot >= m_spanBegin && m_dragSlot < m_spanEnd) {
        return;
    }
    // The anchor is the slot where a span drag started, so dragging up or down extends the span
    // from it.
    m_anchor = m_dragSlot;
    selectSpan(m_dragSlot, m_dragSlot + 1);
    if (left) {
        m_drag = Drag::Span;
    }
}

void DayPlanner::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        // A menu or a box may have taken the release; without the button held nothing is dragged.
        m_drag = Drag::None;
    }
    if (m_drag == Drag::None) {
        const int hit = itemAt(point);
        // The cursor shows a resize arrow over the edges that a left press would resize.
        const bool onEdge =
            hit >= 0 && (point.y() <= itemRect(hit).top() + kEdge || point.y() >= itemRect(hit).bottom() - kEdge);
        viewport()->setCursor(onEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    const int slot = slotAt(point.y());
    if (m_drag == Drag::Span) {
        // The span always covers both the anchor and the current slot. Example: anchor 10 dragged
        // to slot 7 gives slots 7 to 11.
        selectSpan(std::min(m_anchor, slot), std::max(m_anchor, slot) + 1);
        return;
    }
    // Only whole slots move the item, and the delta counts from the last slot applied.
    const int delta = slot - m_dragSlot;
    if (delta == 0 || m_selected < 0) {
        return;
    }
    PlannerItem& moved = m_items[size_t(m_selected)];
    const int length = moved.end - moved.begin;
    if (m_drag == Drag::Move) {
        // Moving keeps the length and keeps the whole item in the day, so a 4-slot item can begin
        // no later than kSlots - 4.
        moved.begin = std::clamp(moved.begin + delta, 0, TimeSlots::kSlots - length);
        moved.end = moved.begin + length;
    } else if (m_drag == Drag::ResizeTop) {
        // Resizing keeps at least one slot: the top stops one slot above the end, and the bottom
        // one slot below the begin.
        moved.begin = std::clamp(moved.begin + delta, 0, moved.end - 1);
    } else {
        moved.end = std::clamp(moved.end + delta, moved.begin + 1, TimeSlots::kSlots);
    }
    m_dragSlot = slot;
    repaint();
    emit itemChanged(m_selected);
}

void DayPlanner::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Only a left release ends a drag; other buttons leave it running.
        m_drag = Drag::None;
    }
}

void DayPlanner::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const int hit = itemAt(event->position().toPoint());
    if (hit >= 0) {
        // A double click on empty slots below the header asks for an item over the chosen span,
        // which the first press of the pair set to one slot.
        startEditing(hit);
    } else if (event->position().y() >= kHeader) {
        insertOverSpan();
    }
}

void DayPlanner::keyPressEvent(QKeyEvent* event)
{
    if (opensMenu(*event)) {
        emit customContextMenuRequested(menuPoint());
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Up:
        selectItem(-1);
        // Up moves a one-slot span up a slot, and with Shift it grows the span upward; selectSpan
        // clamps at the first slot.
        extend ? selectSpan(m_spanBegin - 1, m_spanEnd) : selectSpan(m_spanBegin - 1, m_spanBegin);
        break;
    case Qt::Key_Down:
        selectItem(-1);
        // Down does the same at the span's end. Example: span 3 to 5 becomes 5 to 6, or 3 to 6
        // with Shift.
        extend ? selectSpan(m_spanBegin, m_spanEnd + 1) : selectSpan(m_spanEnd, m_spanEnd + 1);
        break;
    case Qt::Key_Insert:
        insertOverSpan();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        typeIntoItem({});
        return;
    default:
        if (startsTyping(*event)) {
            typeIntoItem(event->text());
            return;
        }
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // After a move the view scrolls only as far as needed, keeping the value between the lowest
    // that shows the span's end and the highest that shows its begin.
    verticalScrollBar()->setValue(std::clamp(verticalScrollBar()->value(),
                                             (m_spanEnd * kSlotHeight) + kHeader - viewport()->height(),
                                             m_spanBegin * kSlotHeight));
}

bool DayPlanner::opensMenu(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Menu || (event.key() == Qt::Key_F10 && event.modifiers() == Qt::ShiftModifier);
}

// Where a menu asked for by the keys appears, in the viewport as a mouse press gives it: at the selected item, or
// at the chosen span, kept inside the view.
QPoint DayPlanner::menuPoint() const
{
    const QRect at = m_selected >= 0 ? itemRect(m_selected)
                                     : QRect(kSideBar, slotTop(m_spanBegin), viewport()->width() - kSideBar,
                                             (m_spanEnd - m_spanBegin) * kSlotHeight);
    const QRect view = viewport()->rect().adjusted(kSideBar, kHeader, 0, 0);
    // The point sits eight pixels in and half a slot down from the target's corner, held inside
    // the area below the header and right of the side bar; the max keeps the bounds ordered when
    // the view is tiny.
    return {std::clamp(at.left() + 8, view.left(), std::max(view.left(), view.right())),
            std::clamp(at.top() + kSlotHeight / 2, view.top(), std::max(view.top(), view.bottom()))};
}

// A character typed without Ctrl or Alt (Shift gives capitals) starts the typing.
bool DayPlanner::startsTyping(const QKeyEvent& event)
{
    const bool plain = !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Only the first character is checked, so control characters such as Tab or Backspace do not
    // start typing.
    return plain && !event.text().isEmpty() && event.text().at(0).isPrint();
}

// Enter or typing on the chosen span starts a new item there, open for typing, with what was typed as its
// text; on a selected item it retypes that item. Enter leaves the new item's text selected, to be typed over.
void DayPlanner::typeIntoItem(const QString& typed)
{
    int index = m_selected;
    if (index < 0) {
        const int before = itemCount();
        insertOverSpan();
        if (itemCount() == before) {
            return; // refused, or nobody took the request
        }
        // The new item is taken to be the last one, since addItem appends.
        index = itemCount() - 1;
        if (!typed.isEmpty()) {
            // What was typed replaces whatever text the receiver gave the new item.
            m_items[size_t(index)].lines = QStringList{typed};
            repaint();
            emit itemChanged(index);
        }
        selectItem(index);
    } else if (!typed.isEmpty()) {
        QStringList& lines = m_items[size_t(index)].lines;
        if (lines.isEmpty()) {
            lines.append(QString());
        }
        // On an existing item, the typed character is appended to its last line.
        lines.last() += typed;
        repaint();
        emit itemChanged(index);
    }
    startEditing(index);
    if (typed.isEmpty()) {
        m_editor->selectAll();
    } else {
        m_editor->moveCursor(QTextCursor::End);
    }
}

// ---- retyping an item in place

void DayPlanner::startEditing(int index)
{
    finishEditing();
    m_editing = index;
    // A fresh editor is made each time and placed over the item's text area, below the time
    // caption.
    m_editor = new QPlainTextEdit(viewport());
    m_editor->setObjectName(QStringLiteral("PlannerEditor"));
    m_editor->setPlainText(item(index).lines.join(u'\n'));
    m_editor->setGeometry(itemRect(index).adjusted(2, kSlotHeight, -2, -2));
    letTabLeave(m_editor);
    // The planner filters the editor's events, which is how eventFilter sees its focus loss and
    // Escape.
    m_editor->installEventFilter(this);
    m_editor->show();
    m_editor->setFocus();
}

// The text typed in place is taken when the editor loses the focus or Escape is pressed.
bool DayPlanner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor) {
        const bool escape =
            event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (event->type() == QEvent::FocusOut || escape) {
            finishEditing();
            return escape;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

void DayPlanner::finishEditing()
{
    if (!m_editor) {
        return;
    }
    QPlainTextEdit* editor = m_editor;
    // m_editor is cleared before anything else, so a reentrant call returns at once.
    m_editor = nullptr;
    const QStringList lines = editor->toPlainText().split(u'\n');
    // deleteLater is used rather than delete, because this can run from inside the editor's own
    // event through eventFilter.
    editor->deleteLater();
    // Text is written back only to an item still in range and only when it differs, so an
    // unchanged edit emits nothing. Example: "a\nb" becomes two lines.
    if (m_editing >= 0 && m_editing < itemCount() && lines != item(m_editing).lines) {
        m_items[size_t(m_editing)].lines = lines;
        repaint();
        emit itemChanged(m_editing);
    }
    m_editing = -1;
}
