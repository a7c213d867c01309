#pragma once

#include "core/schedules/PlannerItem.h"

#include <QAbstractScrollArea>

#include <vector>

class QKeyEvent;
class QPlainTextEdit;

// A day of 96 quarter-hour slots with items that can be added, selected, moved, resized and retyped.
// A span of slots is chosen with the mouse or the keyboard; a double-click or Insert over it asks for
// a new item there, and Enter or typing asks for one and opens it for typing. The Menu key or Shift+F10 asks for
// the context menu at the selected item, or at the chosen span.
class DayPlanner : public QAbstractScrollArea
{
    Q_OBJECT

public:
    static constexpr int kSlotHeight = 18;
    static constexpr int kSideBar = 48;
    static constexpr int kHeader = 22;

    explicit DayPlanner(QWidget* parent = nullptr);

    // Room for two hours of slots below the header, so that a small window or screen still shows a morning's
    // appointments: the window around it grows, or scrolls, instead.
    QSize minimumSizeHint() const override;

    // Between the two, changes of items repaint nothing; the end repaints once.
    void beginUpdate();
    void endUpdate();

    int addItem(const PlannerItem& item);
    void removeItem(int index);
    void clearItems();
    int itemCount() const { return int(m_items.size()); }
    const PlannerItem& item(int index) const { return m_items[size_t(index)]; }
    void setItem(int index, const PlannerItem& item);

    int selectedItem() const { return m_selected; }
    void selectItem(int index); // -1 selects none
    int spanBegin() const { return m_spanBegin; }
    int spanEnd() const { return m_spanEnd; }
    void selectSpan(int begin, int end);

    // The item's begin and end as 24-hour texts; an end at midnight reads "0:00".
    QString beginText(int index) const;
    QString endText(int index) const;
    // "9:15 - 10:00": the time span an item's caption shows.
    QString spanText(int index) const;

    bool allowsOverlap() const { return m_allowsOverlap; }
    void setAllowsOverlap(bool allows) { m_allowsOverlap = allows; }
    // Whether an item's text is being typed and not yet taken into the item.
    bool isEditing() const { return m_editor != nullptr; }
    // The insert gesture over the chosen span: refused with a message when an item there forbids it.
    void insertOverSpan();

    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setColors(const QColor& working, const QColor& outsideWork);
    void scrollToItem(int index);
    // Brings slot SLOT to the top of the view, as far as the view scrolls.
    void scrollToSlot(int slot);

    // Where slot SLOT starts and which slot lies under a point, in the viewport's coordinates.
    int slotTop(int slot) const;
    int slotAt(int y) const;
    QRect itemRect(int index) const;

    // The keys that open a context menu from the keyboard: the Menu key and Shift+F10.
    static bool opensMenu(const QKeyEvent& event);

signals:
    void insertRequested(int begin, int end);
    void itemEntered(int index);
    void itemChanged(int index); // moved, resized or retyped by the user, at each step of a drag

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Span, Move, ResizeTop, ResizeBottom };

    int itemAt(const QPoint& point) const;
    QPoint menuPoint() const;
    void layOutLanes();
    void updateScrollRange();
    void repaint();
    static bool startsTyping(const QKeyEvent& event);
    void typeIntoItem(const QString& typed);
    void startEditing(int index);
    void finishEditing();
    void paintSlots(class QPainter& painter);
    void paintItems(QPainter& painter);

    std::vector<PlannerItem> m_items;
    std::vector<std::pair<int, int>> m_lanes; // for each item: its lane and the lanes beside it
    int m_selected = -1;
    int m_spanBegin = 32;
    int m_spanEnd = 33;
    bool m_allowsOverlap = true;
    int m_updating = 0;
    QString m_title;
    QColor m_working = Qt::white;
    QColor m_outsideWork = QColor(0xC0, 0xC0, 0xC0);
    Drag m_drag = Drag::None;
    int m_dragSlot = 0;
    int m_anchor = 0;
    QPlainTextEdit* m_editor = nullptr;
    int m_editing = -1;
};
