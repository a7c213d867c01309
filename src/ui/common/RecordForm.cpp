// The record window's controls and how each field shows and stores its column.

#include "ui/common/RecordWindow.h"

#include "core/media/PictureLoader.h"
#include "core/storage/DataSet.h"
#include "core/storage/Schema.h"
#include "core/text/AccessKeys.h"
#include "core/text/DateEntry.h"
#include "core/text/DisplayText.h"
#include "core/text/PhoneFormat.h"
#include "ui/common/Choosers.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/DoubleClick.h"
#include "ui/common/MemoKeys.h"
#include "ui/common/NamedControl.h"
#include "ui/common/StandardIcons.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These codes come first in every States drop-down; makeField appends the field's own items after
// them.
const QStringList kStates = {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA", "ID",
                             "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC",
                             "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "PR", "RI", "SC",
                             "SD", "TN", "TX", "UT", "VA", "VI", "VT", "WA", "WI", "WV", "WY"};

// A scroll area that asks for room for its whole form: a window opens showing every field at its natural
// width, and scroll bars appear only when the window or the screen is smaller than that.
class FormScroll : public QScrollArea
{
public:
    QSize sizeHint() const override
    {
        // frameWidth is one side's width, so twice it is added to cover both sides. Without a form
        // widget the base hint is used.
        const int frame = 2 * frameWidth();
        return widget() ? widget()->sizeHint() + QSize(frame, frame) : QScrollArea::sizeHint();
    }
};

// The letters the menu bar above the fields takes: a child window's Edit menu joins the main window's bar.
QString menuLetters(MenuStyle menus)
{
    // The result seeds the AccessKeys that buildForm uses, so field access keys avoid these
    // letters. The empty string after the switch is reached only for a value outside the enum.
    switch (menus) {
    case MenuStyle::FileAndEdit:
        return QStringLiteral("FE");
    case MenuStyle::SharedEdit:
        return QStringLiteral("E");
    case MenuStyle::MergedEdit:
        return QStringLiteral("FEMRWUH");
    }
    return {};
}

// Alt and the caption's letter focuses the field: through its label, or the check box's own caption.
void giveAccessKey(AccessKeys& keys, QLabel* label, QWidget* field, const FieldDescription& described)
{
    // A check box shows its caption itself, so its key is marked in its own text, and its grid
    // label, created empty in buildForm, is left alone.
    if (auto* check = qobject_cast<QCheckBox*>(field)) {
        check->setText(keys.mark(described.label));
    } else if (label && !label->text().isEmpty() && described.kind != FieldKind::Display) {
        label->setText(keys.mark(label->text()));
        label->setBuddy(field);
    }
}

// A date stamp as wide as the widest stamp it can show: the form keeps its width when a stamp appears
// after Save or changes from row to row.
class StampLabel : public QLabel
{
public:
    QSize sizeHint() const override { return QLabel::sizeHint().expandedTo(widestStamp()); }
    QSize minimumSizeHint() const override { return QLabel::minimumSizeHint().expandedTo(widestStamp()); }

private:
    // Every digit drawn as the font's widest one, with a two-digit hour in the morning and in the evening.
    QSize widestStamp() const
    {
        const QFontMetrics metrics = fontMetrics();
        QChar widest = u'0';
        // Picks the digit with the greatest advance; on a tie the earlier digit is kept.
        for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
            widest =
                metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest) ? QChar(digit) : widest;
        }
        int width = 0;
        // The sample moment only fixes the shape of the text, since every digit is then replaced
        // by the widest one. Hours 10 and 22 give a two-digit hour whichever clock displayDateTime
        // uses, and 28 December at 58:58 gives two-digit fields throughout.
        for (int hour : {10, 22}) {
            QString text = displayDateTime(QDateTime(QDate(2000, 12, 28), QTime(hour, 58, 58)));
            for (QChar& character : text) {
                character = character.isDigit() ? widest : character;
            }
            // Measured both ways, as the label's own size hint may round its text's width up.
            width = std::max({width, metrics.horizontalAdvance(text), metrics.boundingRect(text).width()});
        }
        const QMargins margins = contentsMargins();
        // Height is one line of the font; width adds both contents margins and margin() on each
        // side.
        return {width + margins.left() + margins.right() + 2 * margin(), metrics.height()};
    }
};

// Keeps the place of a control that shows only at times, so that the form never changes its width.
void keepPlaceWhenHidden(QWidget* widget)
{
    QSizePolicy policy = widget->sizePolicy();
    // With this flag the layout keeps reserving the widget's space while it is hidden.
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

bool typedThenStored(FieldKind kind)
{
    // For these kinds, bindField stores the text once editing ends rather than on each keystroke.
    // For Phone and the date kinds, storeField parses the text and would refuse a partial entry
    // while it is still being typed.
    return kind == FieldKind::Phone || kind == FieldKind::Number || kind == FieldKind::Date ||
           kind == FieldKind::DateMask;
}

} // namespace

void RecordWindow::buildToolbar(QVBoxLayout* layout)
{
    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar1"));
    using Slot = void (RecordWindow::*)();
    // A button with a key runs the same action by that key; the hint names the key after its own text.
    const auto add = [this, bar](const char* name, QStyle::StandardPixmap icon, const QString& hint, Slot slot,
                                 const QKeySequence& keys = {}, Slot keySlot = nullptr) {
        // NativeText gives the platform's spelling of the key, which is appended to the hint. For
        // example, "Add New Address Book" becomes "Add New Address Book (Ctrl+N)".
        const QString keyName = keys.toString(QKeySequence::NativeText);
        auto* button =
            namedControl<QToolButton>(name, keys.isEmpty() ? hint : hint + QStringLiteral(" (%1)").arg(keyName));
        button->setIcon(standardIcon(icon));
        connect(button, &QToolButton::clicked, this, slot);
        bar->addWidget(button);
        if (!keys.isEmpty()) {
            // The key can run a different slot than the click: Escape calls EscapeKeyCancel, while
            // the button calls TCancelBtnClick.
            addShortcut(keys, keySlot ? keySlot : slot);
        }
    };
    const ButtonHints& hints = m_description.hints;
    add("TFirstBtn", QStyle::SP_MediaSkipBackward, QStringLiteral("Go To First Record"), &RecordWindow::TFirstBtnClick);
    add("TPreviousBtn", QStyle::SP_MediaSeekBackward, QStringLiteral("Go To Previous Record"),
        &RecordWindow::TPreviousBtnClick);
    add("TNextBtn", QStyle::SP_MediaSeekForward, QStringLiteral("Go To Next Record"), &RecordWindow::TNextBtnClick);
    add("TLastBtn", QStyle::SP_MediaSkipForward, QStringLiteral("Go To Last Record"), &RecordWindow::TLastBtnClick);
    bar->addSeparator();
    add("TAddBtn", QStyle::SP_FileIcon, hints.add, &RecordWindow::TAddBtnClick, QKeySequence(QStringLiteral("Ctrl+N")));
    add("TDeleteBtn", QStyle::SP_TrashIcon, hints.remove, &RecordWindow::TDeleteBtnClick,
        QKeySequence(QStringLiteral("Ctrl+D")));
    add("TEditBtn", QStyle::SP_FileDialogDetailedView, hints.edit, &RecordWindow::TEditBtnClick);
    add("TSaveBtn", QStyle::SP_DialogSaveButton, hints.save, &RecordWindow::TSaveBtnClick,
        QKeySequence(QStringLiteral("Ctrl+S")));
    add("TCancelBtn", QStyle::SP_DialogCancelButton, hints.cancel, &RecordWindow::TCancelBtnClick,
        QKeySequence(Qt::Key_Escape), &RecordWindow::EscapeKeyCancel);
    bar->addSeparator();
    // m_bar is kept for setBarToPosition; its range is 0 to 100.
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("TProgressFill1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setMaximumWidth(120);
    bar->addWidget(m_bar);
    // The Find button and Ctrl+F exist only when the description has a search box, which is the
    // same condition under which buildForm calls buildSearch.
    if (m_description.hasFind) {
        bar->addSeparator();
        add("TFindBtn", QStyle::SP_FileDialogContentsView, hints.find, &RecordWindow::TFindBtnClick,
            QKeySequence(QStringLiteral("Ctrl+F")));
    }
    // This separator is kept so that addToolButton can insert extra buttons ahead of it, leaving
    // Help last.
    m_beforeHelp = bar->addSeparator();
    add("THelpBtn", QStyle::SP_DialogHelpButton, hints.help, &RecordWindow::THelpBtnClick);
    layout->addWidget(bar);
    m_toolBar = bar;
}

// The key works wherever the focus is inside this window, and only there: several child windows of the
// main window can be open at once.
void RecordWindow::addShortcut(const QKeySequence& keys, void (RecordWindow::*slot)())
{
    auto* action = new QAction(this);
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
}

void RecordWindow::addToolButton(QToolButton* button)
{
    // buildToolbar must have run first, since it sets m_toolBar and m_beforeHelp.
    m_toolBar->insertWidget(m_beforeHelp, button);
}

void RecordWindow::buildMenus(QVBoxLayout* layout)
{
    QMenu* edit = nullptr;
    // In the MergedEdit style, the Edit menu is owned by the window but placed in no bar here;
    // m_editMenu holds it for merging, and the window gets no menu bar of its own.
    if (m_description.menus == MenuStyle::MergedEdit) {
        m_editMenu = new QMenu(QStringLiteral("&Edit"), this);
        edit = m_editMenu;
    } else {
        auto* menus = new QMenuBar;
        // setMenuBar places the bar above all the layout's other items.
        layout->setMenuBar(menus);
        if (m_description.menus == MenuStyle::FileAndEdit) {
            QMenu* file = menus->addMenu(QStringLiteral("&File"));
            QAction* close = file->addAction(QStringLiteral("C&lose"), this, &QWidget::close);
            close->setObjectName(QStringLiteral("Close1"));
            close->setShortcut(Qt::Key_F12);
        } else {
            // Without a Close item of its own, F12 still closes the window as it closes the others.
            addShortcut(Qt::Key_F12, &RecordWindow::F12KeyClose);
        }
        edit = menus->addMenu(QStringLiteral("&Edit"));
    }
    edit->setObjectName(QStringLiteral("Edit1"));
    // FileAndEdit gives Cut and Copy the mnemonics u and o ("C&ut", "C&opy"), while the other
    // styles use t and C ("Cu&t", "&Copy").
    const bool fileAndEdit = m_description.menus == MenuStyle::FileAndEdit;
    struct Item
    {
        QString caption;
        const char* operation;
        const char* name;
        QKeySequence keys;
        QString hint;
    };
    const Item items[] = {
        {fileAndEdit ? QStringLiteral("C&ut") : QStringLiteral("Cu&t"), "cut", "Cut1", QKeySequence::Cut,
         QStringLiteral("Cut|Cuts the selection and puts it on the Clipboard")},
        {fileAndEdit ? QStringLiteral("C&opy") : QStringLiteral("&Copy"), "copy", "Copy1", QKeySequence::Copy,
         QStringLiteral("Copy|Copies the selection and puts it on the Clipboard")},
        {QStringLiteral("&Paste"), "paste", "Paste1", QKeySequence::Paste,
         QStringLiteral("Paste|Inserts Clipboard contents")},
    };
    for (const Item& item : items) {
        // The lambda captures a pointer to a string literal, which outlives the items array, so
        // the capture stays valid after this loop.
        const char* operation = item.operation;
        QAction* action = edit->addAction(item.caption, this, [this, operation] { clipboard(operation); });
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(item.keys);
        // Only the merged menu's actions get the hint text as a status tip.
        if (m_description.menus == MenuStyle::MergedEdit) {
            action->setStatusTip(item.hint);
        }
    }
}

// The fields in a grid inside a scroll area: a window smaller than the form scrolls rather than squashing
// its labels and fields.
QWidget* RecordWindow::buildForm()
{
    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    // Field access keys are chosen after the menu letters, so a field never takes the letter of a
    // menu in the bar.
    AccessKeys keys(menuLetters(m_description.menus));
    // row starts at -1 because every new line pre-increments it. memoRow records the first Memo's
    // row so that row can take the stretch.
    int row = -1;
    int column = 0;
    int memoRow = -1;
    // stamps is the open line of date stamps. Any non-Display field closes it, so a later Display
    // field starts a fresh line even with line >= 0.
    QHBoxLayout* stamps = nullptr;
    for (const FieldDescription& described : m_description.fields) {
        if (described.kind == FieldKind::Display) {
            // A Display field joins the open line only when it continues a line (line >= 0). For
            // example, Display(-1) followed by Display(0) gives one line, while Text followed by
            // Display(0) starts a new one.
            if (described.line < 0 || !stamps) {
                stamps = addStampLine(grid, ++row);
            }
            addStamp(stamps, described);
            continue;
        }
        stamps = nullptr;
        // A Check field's caption is drawn by the box itself, so any label cell it gets stays
        // empty.
        const bool captioned = described.kind != FieldKind::Check;
        QLabel* label = nullptr;
        // line < 0 starts a grid row with the label in column 0. Otherwise the field continues the
        // current row and gets a label cell only when it has caption text, so label can stay null.
        if (described.line < 0) {
            ++row;
            column = 0;
            label = new QLabel(captioned ? described.label : QString());
            grid->addWidget(label, row, column++);
        } else if (!described.label.isEmpty() && captioned) {
            label = new QLabel(described.label);
            grid->addWidget(label, row, column++);
        }
        QWidget* widget = makeField(described);
        giveAccessKey(keys, label, widget, described);
        // A Memo spans four grid columns.
        grid->addWidget(widget, row, column++, 1, described.kind == FieldKind::Memo ? 4 : 1);
        if (described.kind == FieldKind::Memo && memoRow < 0) {
            memoRow = row;
        }
        // The picture takes the next cell of the icon path's row. It stays hidden, with its 36x36
        // place kept, until iconTextChanged loads an image.
        if (described.kind == FieldKind::IconPath) {
            m_picture = new QLabel;
            m_picture->setObjectName(QStringLiteral("Image1"));
            m_picture->setFixedSize(36, 36);
            keepPlaceWhenHidden(m_picture);
            m_picture->hide();
            grid->addWidget(m_picture, row, column++);
        }
    }
    if (m_description.hasFind) {
        buildSearch(grid, ++row, keys);
    }
    // The memo takes the height the window has beyond its other fields; without one, the space stays below them.
    grid->setRowStretch(memoRow >= 0 ? memoRow : row + 1, 1);
    // Column 1, the first field column, takes the extra width.
    grid->setColumnStretch(1, 1);
    auto* scroll = new FormScroll;
    scroll->setObjectName(QStringLiteral("FormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // A resizable widget grows with the viewport, while FormScroll's hint makes the window open at
    // the form's full size.
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    // The window's colours show through: neither the scroll area nor the form paints a background of its own.
    scroll->viewport()->setAutoFillBackground(false);
    form->setAutoFillBackground(false);
    return scroll;
}

// A line of date stamps across the form, each stamp right beside its label however wide the columns above.
QHBoxLayout* RecordWindow::addStampLine(QGridLayout* grid, int row)
{
    // The stretch starts the line, and addStamp inserts each stamp before it, so the stretch stays
    // last and packs the stamps to the left.
    auto* line = new QHBoxLayout;
    line->addStretch(1);
    grid->addLayout(line, row, 0, 1, -1);
    return line;
}

void RecordWindow::addStamp(QHBoxLayout* line, const FieldDescription& described)
{
    // end is the stretch's index, which is 0 only for the first stamp. Spacing of twice the layout
    // spacing plus 12 therefore goes only between stamps: [stretch] becomes [label, field,
    // stretch], then [label, field, gap, label, field, stretch].
    const int end = line->count() - 1;
    if (end > 0) {
        line->insertSpacing(end, 2 * line->spacing() + 12);
    }
    line->insertWidget(line->count() - 1, new QLabel(described.label));
    line->insertWidget(line->count() - 1, makeField(described));
}

// The search label and box, hidden together until Find; their place is kept so that the form does not widen.
void RecordWindow::buildSearch(QGridLayout* grid, int row, AccessKeys& keys)
{
    m_searchLabel = new QLabel(keys.mark(m_description.findLabel));
    m_searchLabel->setObjectName(QStringLiteral("FindLabel"));
    m_searchLabel->setProperty(ColorScheme::kSearchLabelProperty, true);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("Edit2"));
    m_search->setToolTip(m_description.findHint);
    connect(m_search, &QLineEdit::returnPressed, this, &RecordWindow::SearchKeyDown);
    m_searchLabel->setBuddy(m_search);
    // The label and box use columns 0 and 1, the same columns as a field line's label and first
    // field.
    grid->addWidget(m_searchLabel, row, 0);
    grid->addWidget(m_search, row, 1);
    for (QWidget* widget : {static_cast<QWidget*>(m_searchLabel), static_cast<QWidget*>(m_search)}) {
        keepPlaceWhenHidden(widget);
        widget->hide();
    }
}

QWidget* RecordWindow::makeField(const FieldDescription& described)
{
    QWidget* widget = nullptr;
    const schema::Table* table = schema::table(m_description.table);
    const schema::Column* column = table ? table->column(described.column) : nullptr;
    // The description's maxLength wins over the column's declared length. With no table, no column
    // or a length of 0, plain line edits get no cap.
    const int length = described.maxLength > 0 ? described.maxLength : (column ? column->length : 0);
    if (described.kind == FieldKind::Memo) {
        auto* memo = new QPlainTextEdit;
        letTabLeave(memo);
        // Signals emitted while showRow fills the widgets are ignored, so only the user's changes
        // are stored into the column; the combo, check and list handlers below follow the same
        // rule.
        connect(memo, &QPlainTextEdit::textChanged, this, [this, described] {
            if (!m_showingRow) {
                storeField(described);
            }
        });
        widget = memo;
    } else if (described.kind == FieldKind::States || described.kind == FieldKind::Types) {
        auto* list = new QComboBox;
        list->setEditable(true);
        if (described.kind == FieldKind::States) {
            // State codes come first, then the description's items; a Types list starts empty for
            // the window to fill.
            list->addItems(kStates + described.items);
        }
        list->lineEdit()->setMaxLength(length);
        connect(list, &QComboBox::currentTextChanged, this, [this, described] {
            if (!m_showingRow) {
                storeField(described);
            }
        });
        widget = list;
    } else if (described.kind == FieldKind::Check) {
        auto* check = new QCheckBox(described.label);
        connect(check, &QCheckBox::toggled, this, [this, described] {
            if (!m_showingRow) {
                storeField(described);
            }
        });
        widget = check;
    } else if (described.kind == FieldKind::Choice) {
        auto* choices = new QListWidget;
        choices->addItems(described.items);
        // The height is capped at all rows plus 4 pixels so no empty space shows; for example, 3
        // items of 18 px give 58.
        choices->setMaximumHeight(choices->sizeHintForRow(0) * int(described.items.size()) + 4);
        connect(choices, &QListWidget::currentTextChanged, this, [this, described] {
            if (!m_showingRow) {
                storeField(described);
            }
        });
        widget = choices;
    } else if (described.kind == FieldKind::Display) {
        // A stamp is a label, so it is never bound for storing.
        widget = new StampLabel;
    } else {
        auto* line = new QLineEdit;
        // A Phone field is limited by its validator and a DateMask field by its input mask, both
        // in place of a length cap; only the other line edits get maxLength.
        if (described.kind == FieldKind::Phone) {
            line->setValidator(new QRegularExpressionValidator(phoneEntryPattern(), line));
        } else if (described.kind == FieldKind::DateMask) {
            line->setInputMask(entryDateMask());
        } else if (length > 0) {
            line->setMaxLength(length);
        }
        widget = line;
    }
    widget->setObjectName(described.name);
    widget->setToolTip(described.hint);
    // bindField connects line edits only; the other kinds were connected above.
    bindField(described, widget);
    // m_fields maps each object name to its widget for showRow and storeField; two fields with the
    // same name would leave only the later widget.
    m_fields[described.name] = widget;
    return widget;
}

void RecordWindow::bindField(const FieldDescription& described, QWidget* widget)
{
    auto* line = qobject_cast<QLineEdit*>(widget);
    if (!line) {
        return;
    }
    // Typing marks the field pending, and the field is stored only when editing finishes with the
    // mark set, so focusing and leaving without typing stores nothing.
    if (typedThenStored(described.kind)) {
        connect(line, &QLineEdit::textEdited, this, [this, described] { m_pending[described.name] = true; });
        connect(line, &QLineEdit::editingFinished, this, [this, described] {
            if (m_pending[described.name]) {
                storeField(described);
            }
        });
        return;
    }
    // Other line edits store on each user edit. textEdited does not fire for setText, so showRow's
    // updates are not stored back.
    connect(line, &QLineEdit::textEdited, this, [this, described] { storeField(described); });
    if (described.kind == FieldKind::Key) {
        // textChanged also fires for setText, so the key hook runs on moves as well as typing,
        // which is what BarRule::KeyText needs.
        connect(line, &QLineEdit::textChanged, this, &RecordWindow::keyTextChanged);
    }
    if (described.kind == FieldKind::IconPath) {
        connect(line, &QLineEdit::textChanged, this, &RecordWindow::iconTextChanged);
        // A chosen path is written only when requireTable() and m_rows->edit() both succeed. It is
        // stored explicitly because setText does not emit textEdited.
        onDoubleClick(line, [this, described, line] {
            const QString chosen = Choosers::openFile(this, described.label, Choosers::pictureFilter());
            if (!chosen.isEmpty() && requireTable() && m_rows->edit()) {
                line->setText(chosen);
                storeField(described);
            }
        });
    }
}

QString RecordWindow::shownText(const FieldDescription& described) const
{
    // Dates show only their date part through entryDateText, and stamps show date and time. A null
    // value shows as empty for these kinds, and every other kind shows the column's text.
    const QVariant value = m_rows->value(described.column);
    switch (described.kind) {
    case FieldKind::Phone:
        return formatPhone(value);
    case FieldKind::Date:
    case FieldKind::DateMask:
        return value.isNull() ? QString() : entryDateText(m_rows->dateTime(described.column).date());
    case FieldKind::Display:
        return value.isNull() ? QString() : displayDateTime(m_rows->dateTime(described.column));
    default:
        return m_rows->text(described.column);
    }
}

void RecordWindow::showRow()
{
    // While this flag is set, the change handlers skip storing. Pending typed edits are dropped
    // because the new row replaces them.
    m_showingRow = true;
    m_pending.clear();
    for (const FieldDescription& described : m_description.fields) {
        QWidget* widget = m_fields[described.name];
        const QString text = shownText(described);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            // Text is set only when it differs, so a field whose text already matches keeps its
            // cursor and undo history.
            if (line->text() != text) {
                line->setText(text);
            }
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            if (memo->toPlainText() != text) {
                memo->setPlainText(text);
            }
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            // The entry of that text is picked, so that picking another is a change; free text stands alone.
            list->setCurrentIndex(list->findText(text, Qt::MatchExactly));
            // Setting the edit text afterwards makes the shown text exact, even when no entry
            // matched and the index became -1.
            list->setEditText(text);
        } else if (auto* display = qobject_cast<QLabel*>(widget)) {
            display->setText(text);
        } else if (auto* check = qobject_cast<QCheckBox*>(widget)) {
            // A check box reads the column as yes/no rather than as its shown text.
            check->setChecked(m_rows->yesNo(described.column));
        } else if (auto* choices = qobject_cast<QListWidget*>(widget)) {
            const QList<QListWidgetItem*> found = choices->findItems(text, Qt::MatchExactly);
            // A value not among the items leaves no item selected.
            choices->setCurrentItem(found.isEmpty() ? nullptr : found.first());
        }
    }
    m_showingRow = false;
}

// Stores what the field shows into its column; a value the column cannot hold is refused with a message
// and the row keeps its other changes.
bool RecordWindow::storeField(const FieldDescription& described)
{
    if (!requireTable()) {
        return false;
    }
    // Each widget kind yields its text. A check box yields no text, and its checked state replaces
    // the value below.
    QWidget* widget = m_fields[described.name];
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        text = line->text();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        text = memo->toPlainText();
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
        text = list->currentText();
    } else if (auto* choices = qobject_cast<QListWidget*>(widget)) {
        text = choices->currentItem() ? choices->currentItem()->text() : QString();
    }
    const bool isDate = described.kind == FieldKind::Date || described.kind == FieldKind::DateMask;
    // An empty date, including an untouched date mask, is stored as empty text.
    if (isDate && isBlankEntryDate(text)) {
        text.clear();
    }
    QVariant value = text;
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        value = check->isChecked();
    }
    if (described.kind == FieldKind::Phone) {
        bool ok = false;
        // When the text cannot be parsed, the column is left unchanged and refuse shows its
        // message at most once per text.
        value = parsePhone(text, ok);
        if (!ok) {
            return refuse(described, text, QStringLiteral("'%1' is not a valid telephone number: enter digits only."));
        }
    } else if (isDate && !text.isEmpty()) {
        const QDate day = readEntryDate(text);
        if (!day.isValid()) {
            const QString message = QStringLiteral("'%1' is not a valid date: enter it as %2.");
            // arg("%1", format) fills %2 with the format and leaves a literal %1, which refuse
            // then fills with the typed text.
            return refuse(described, text, message.arg(QStringLiteral("%1"), entryDateFormat()));
        }
        value = day;
    }
    if (!m_rows->setValue(described.column, value)) {
        // A value rejected by the data set shows the data set's error every time, unlike refuse's
        // one-time message.
        showError(m_rows->lastError());
        return false;
    }
    // Forgetting the refused text means the same bad text, typed again later, is reported afresh.
    m_pending.erase(described.name);
    m_refused.erase(described.name);
    if (auto* line = qobject_cast<QLineEdit*>(widget); isDate && line && !text.isEmpty()) {
        line->setText(entryDateText(value.toDate())); // digits typed without separators are shown with them
    }
    return true;
}

// A typed text its column cannot take is said once: leaving the field, Enter and Save find the same text and
// keep quiet, while the field stays unstored until the text is mended.
bool RecordWindow::refuse(const FieldDescription& described, const QString& text, const QString& message)
{
    // try_emplace inserts only on the first refusal. A repeat of the same text stays silent, while
    // a different text replaces it and is reported. For example, "abc" then Save gives one
    // message, and changing it to "abd" gives a second.
    const auto [refused, isNew] = m_refused.try_emplace(described.name, text);
    if (isNew || refused->second != text) {
        refused->second = text;
        showError(message.arg(text));
    }
    // The result is always false, so storeField can return it as its own failure.
    return false;
}

bool RecordWindow::storePendingFields()
{
    for (const FieldDescription& described : m_description.fields) {
        // Fields are stored in description order, stopping at the first failure and leaving later
        // pending fields unstored. The count check keeps m_pending from gaining entries for fields
        // that never had one.
        if (m_pending.count(described.name) && m_pending[described.name] && !storeField(described)) {
            return false;
        }
    }
    return true;
}

void RecordWindow::keyTextChanged()
{
    // Only the KeyText rule moves the bar here, while onKeyTextChanged runs under every rule.
    if (m_description.bar == BarRule::KeyText) {
        setBarToPosition();
    }
    onKeyTextChanged();
}

void RecordWindow::iconTextChanged(const QString& path)
{
    // The old picture is hidden first, so a blank, missing or unloadable path leaves no stale
    // picture, and its place stays reserved.
    m_picture->hide();
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path.trimmed())) {
        return;
    }
    const LoadedPicture picture = loadPicture(path.trimmed());
    if (!picture.image.isNull()) {
        // The image is scaled into the 36x36 label keeping its aspect ratio; for example, a 100x50
        // image shows as 36x18.
        m_picture->setPixmap(
            QPixmap::fromImage(picture.image).scaled(m_picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_picture->show();
    }
}
