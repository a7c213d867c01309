// The record window's controls and how each field shows and stores its column.

#include "storage/RecordWindow.h"

#include "app/Choosers.h"
#include "app/DisplayText.h"
#include "app/DoubleClick.h"
#include "app/PhoneFormat.h"
#include "app/PictureLoader.h"
#include "storage/DataSet.h"
#include "storage/Schema.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pairs of a name and its patterns, joined by "|", for Choosers::openFile.
const QString kPictureFilter =
    QStringLiteral("Pictures|*.jpg;*.jpeg;*.bmp;*.ico;*.png;*.emf;*.wmf|All Files|*");

// The empty last entry is offered like the codes, so a state can be chosen as blank.
const QStringList kStates = {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA", "ID",
                             "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC",
                             "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "PR", "RI", "SC",
                             "SD", "TN", "TX", "UT", "VA", "VI", "VT", "WA", "WI", "WV", "WY", ""};

// These kinds are stored only when editing ends, because a half-typed entry such as "5/" would be
// refused with a message on every keystroke.
bool typedThenStored(FieldKind kind)
{
    return kind == FieldKind::Phone || kind == FieldKind::Number || kind == FieldKind::Date;
}

// Tries the locale's short format, then "M/d/yyyy", then ISO, and keeps the first valid day;
// "7/4/2024" under a "dd.MM.yy" locale fails the first and gives 4 July 2024.
QDate dateFromText(const QString& text)
{
    const QLocale locale;
    for (const QString& format : {locale.dateFormat(QLocale::ShortFormat), QStringLiteral("M/d/yyyy"),
                                  QStringLiteral("yyyy-MM-dd")}) {
        const QDate day = locale.toDate(text.trimmed(), format);
        if (day.isValid()) {
            // With a two-letter year QLocale::toDate gives 1900 to 1999, so "1/2/25" gives 1925
            // and then 2025; years from 1930 on stay in the 1900s.
            return day.year() < 1930 && format.count(u'y') == 2 ? day.addYears(100) : day;
        }
    }
    return {};
}

} // namespace

void RecordWindow::buildToolbar(QVBoxLayout* layout)
{
    auto* bar = new QToolBar;
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // Buttons are added in call order, which is their order on the bar, and each click runs SLOT
    // on this window.
    const auto add = [this, bar](const char* name, QStyle::StandardPixmap icon, const QString& hint, void (RecordWindow::*slot)()) {
        auto* button = new QToolButton;
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(hint);
        connect(button, &QToolButton::clicked, this, slot);
        bar->addWidget(button);
    };
    const QString& item = m_spec.itemName;
    add("TFirstBtn", QStyle::SP_MediaSkipBackward, QStringLiteral("Go To First Record"), &RecordWindow::TFirstBtnClick);
    add("TPreviousBtn", QStyle::SP_MediaSeekBackward, QStringLiteral("Go To Previous Record"), &RecordWindow::TPreviousBtnClick);
    add("TNextBtn", QStyle::SP_MediaSeekForward, QStringLiteral("Go To Next Record"), &RecordWindow::TNextBtnClick);
    add("TLastBtn", QStyle::SP_MediaSkipForward, QStringLiteral("Go To Last Record"), &RecordWindow::TLastBtnClick);
    bar->addSeparator();
    add("TAddBtn", QStyle::SP_FileIcon, QStringLiteral("Add New ") + item, &RecordWindow::TAddBtnClick);
    add("TDeleteBtn", QStyle::SP_TrashIcon, QStringLiteral("Delete Current ") + item, &RecordWindow::TDeleteBtnClick);
    add("TEditBtn", QStyle::SP_FileDialogDetailedView, QStringLiteral("Edit %1 Record").arg(item), &RecordWindow::TEditBtnClick);
    add("TSaveBtn", QStyle::SP_DialogSaveButton, QStringLiteral("Save %1 Information").arg(item), &RecordWindow::TSaveBtnClick);
    add("TCancelBtn", QStyle::SP_DialogCancelButton, QStringLiteral("Cancel New Entries for ") + item,
        &RecordWindow::TCancelBtnClick);
    bar->addSeparator();
    m_bar = new QProgressBar;
    m_bar->setObjectName(QStringLiteral("TProgressFill1"));
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setMaximumWidth(120);
    bar->addWidget(m_bar);
    // The find button comes only with the search field that buildForm adds under the same flag.
    if (m_spec.hasFind) {
        bar->addSeparator();
        add("TFindBtn", QStyle::SP_FileDialogContentsView, QStringLiteral("Refresh %1 Table").arg(item),
            &RecordWindow::TFindBtnClick);
    }
    bar->addSeparator();
    add("THelpBtn", QStyle::SP_DialogHelpButton, QStringLiteral("Help with Creating and Maintaining ") + m_spec.itemsName,
        &RecordWindow::THelpBtnClick);
    layout->addWidget(bar);
}

void RecordWindow::buildMenus(QMenuBar* menus)
{
    if (m_spec.ownMenus) {
        QMenu* file = menus->addMenu(QStringLiteral("&File"));
        // Only a window with its own menus gets File, with Close on F12; the Edit menu is always
        // built.
        QAction* close = file->addAction(QStringLiteral("C&lose"), this, &QWidget::close);
        close->setObjectName(QStringLiteral("Close1"));
        close->setShortcut(Qt::Key_F12);
    }
    QMenu* edit = menus->addMenu(QStringLiteral("&Edit"));
    const bool own = m_spec.ownMenus;
    // items, keys and names are parallel arrays of three, which the loop below assumes; the
    // accelerator letters differ with ownMenus.
    const std::pair<QString, const char*> items[] = {{own ? QStringLiteral("C&ut") : QStringLiteral("Cu&t"), "cut"},
                                                     {own ? QStringLiteral("C&opy") : QStringLiteral("&Copy"), "copy"},
                                                     {QStringLiteral("&Paste"), "paste"}};
    const QKeySequence keys[] = {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste};
    const char* names[] = {"Cut1", "Copy1", "Paste1"};
    for (int i = 0; i < 3; ++i) {
        const char* operation = items[i].second;
        // OPERATION points to a string literal with static storage, and its name ("cut", "copy" or
        // "paste") is passed on to clipboard.
        QAction* action = edit->addAction(items[i].first, this, [this, operation] { clipboard(operation); });
        action->setObjectName(QString::fromLatin1(names[i]));
        action->setShortcut(keys[i]);
    }
}

QWidget* RecordWindow::buildForm()
{
    auto* form = new QWidget;
    auto* grid = new QGridLayout(form);
    // Row starts at -1, so a field whose line is negative opens row 0; each such field starts a
    // new row with its label in column 0, and other fields continue the row, taking a label cell
    // only when they have a label.
    int row = -1;
    int column = 0;
    for (const FieldSpec& spec : m_spec.fields) {
        if (spec.line < 0) {
            ++row;
            column = 0;
            grid->addWidget(new QLabel(spec.label), row, column++);
        } else if (!spec.label.isEmpty()) {
            grid->addWidget(new QLabel(spec.label), row, column++);
        }
        QWidget* widget = makeField(spec);
        // A memo spans four columns; the others take one.
        grid->addWidget(widget, row, column++, 1, spec.kind == FieldKind::Memo ? 4 : 1);
        // The 36 by 36 picture sits right after the icon path and stays hidden until
        // iconTextChanged loads an image.
        if (spec.kind == FieldKind::IconPath) {
            m_picture = new QLabel;
            m_picture->setObjectName(QStringLiteral("Image1"));
            m_picture->setFixedSize(36, 36);
            m_picture->hide();
            grid->addWidget(m_picture, row, column++);
        }
    }
    if (m_spec.hasFind) {
        m_searchLabel = new QLabel(m_spec.findLabel);
        m_searchLabel->setObjectName(QStringLiteral("FindLabel"));
        m_searchLabel->setProperty("searchLabel", true);
        m_search = new QLineEdit;
        m_search->setObjectName(QStringLiteral("Edit2"));
        m_search->setToolTip(m_spec.findHint);
        connect(m_search, &QLineEdit::returnPressed, this, &RecordWindow::SearchKeyDown);
        // The search row goes below the last field row, with the field hidden and its label shown
        // only when findLabelAlwaysShown.
        grid->addWidget(m_searchLabel, ++row, 0);
        grid->addWidget(m_search, row, 1);
        m_searchLabel->setVisible(m_spec.findLabelAlwaysShown);
        m_search->hide();
    }
    // The empty stretching row below pushes the fields to the top; column 1, the first field
    // column, takes the spare width.
    grid->setRowStretch(row + 1, 1);
    grid->setColumnStretch(1, 1);
    return form;
}

QWidget* RecordWindow::makeField(const FieldSpec& spec)
{
    QWidget* widget = nullptr;
    const schema::Table* table = schema::table(m_spec.table);
    const schema::Column* column = table ? table->column(spec.column) : nullptr;
    // The field's own maxLength wins over the schema column's length; 0 means no limit is set.
    const int length = spec.maxLength > 0 ? spec.maxLength : (column ? column->length : 0);
    if (spec.kind == FieldKind::Memo) {
        auto* memo = new QPlainTextEdit;
        connect(memo, &QPlainTextEdit::textChanged, this, [this, spec] {
            // These widgets signal programmatic changes too, so showRow's flag keeps a shown row
            // from being written back.
            if (!m_showingRow) {
                storeField(spec);
            }
        });
        widget = memo;
    } else if (spec.kind == FieldKind::States) {
        auto* states = new QComboBox;
        states->setEditable(true);
        states->addItems(kStates);
        // Two characters, as the state codes.
        states->lineEdit()->setMaxLength(2);
        connect(states, &QComboBox::currentTextChanged, this, [this, spec] {
            if (!m_showingRow) {
                storeField(spec);
            }
        });
        widget = states;
    } else if (spec.kind == FieldKind::Display) {
        widget = new QLabel;
    } else {
        auto* line = new QLineEdit;
        if (spec.kind == FieldKind::Phone) {
            // Fourteen is the length of "(###) ###-####".
            line->setMaxLength(14);
        } else if (length > 0) {
            line->setMaxLength(length);
        }
        widget = line;
    }
    widget->setObjectName(spec.name);
    widget->setToolTip(spec.hint);
    bindField(spec, widget);
    // Widgets are found by spec name in showRow and storeField.
    m_fields[spec.name] = widget;
    return widget;
}

void RecordWindow::bindField(const FieldSpec& spec, QWidget* widget)
{
    // Only line edits are bound here; memos and combo boxes connected themselves in makeField, and
    // labels never store.
    auto* line = qobject_cast<QLineEdit*>(widget);
    if (!line) {
        return;
    }
    if (typedThenStored(spec.kind)) {
        // textEdited fires only for typing, not for setText, so showing a row never marks a field
        // pending, and leaving a field without typing stores nothing.
        connect(line, &QLineEdit::textEdited, this, [this, spec] { m_pending[spec.name] = true; });
        connect(line, &QLineEdit::editingFinished, this, [this, spec] {
            if (m_pending[spec.name]) {
                storeField(spec);
            }
        });
        return;
    }
    // Other line edits are stored on every keystroke, again only for typed text.
    connect(line, &QLineEdit::textEdited, this, [this, spec] { storeField(spec); });
    if (spec.kind == FieldKind::Key) {
        // textChanged also fires when showRow sets the text, so the bar and the picture follow
        // each shown row.
        connect(line, &QLineEdit::textChanged, this, &RecordWindow::keyTextChanged);
    }
    if (spec.kind == FieldKind::IconPath) {
        connect(line, &QLineEdit::textChanged, this, &RecordWindow::iconTextChanged);
        onDoubleClick(line, [this, spec, line] {
            const QString chosen = Choosers::openFile(this, spec.label, kPictureFilter);
            // The chosen path is written only when the table is there and the row can be put in
            // edit; setText does not emit textEdited, hence the explicit store.
            if (!chosen.isEmpty() && requireTable() && m_rows->edit()) {
                line->setText(chosen);
                storeField(spec);
            }
        });
    }
}

QString RecordWindow::shownText(const FieldSpec& spec) const
{
    const QVariant value = m_rows->value(spec.column);
    switch (spec.kind) {
    case FieldKind::Phone: return formatPhone(value);
    // Dates show without their time; a null value shows as empty rather than as the zero date.
    case FieldKind::Date: return value.isNull() ? QString() : QLocale().toString(m_rows->dateTime(spec.column).date(), QLocale::ShortFormat);
    case FieldKind::Display: return value.isNull() ? QString() : displayDateTime(m_rows->dateTime(spec.column));
    default: return m_rows->text(spec.column);
    }
}

void RecordWindow::showRow()
{
    // The flag stays set while the whole row is shown; clearing m_pending drops typed but unstored
    // edits of the previous row.
    m_showingRow = true;
    m_pending.clear();
    for (const FieldSpec& spec : m_spec.fields) {
        QWidget* widget = m_fields[spec.name];
        const QString text = shownText(spec);
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            // Setting only changed texts avoids textChanged reactions and cursor resets in fields
            // that already match.
            if (line->text() != text) {
                line->setText(text);
            }
        } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
            if (memo->toPlainText() != text) {
                memo->setPlainText(text);
            }
        } else if (auto* states = qobject_cast<QComboBox*>(widget)) {
            states->setCurrentText(text);
        } else if (auto* display = qobject_cast<QLabel*>(widget)) {
            display->setText(text);
        }
    }
    m_showingRow = false;
}

// Stores what the field shows into its column; a value the column cannot hold is refused with a message
// and the row keeps its other changes.
bool RecordWindow::storeField(const FieldSpec& spec)
{
    if (!requireTable()) {
        return false;
    }
    QWidget* widget = m_fields[spec.name];
    QString text;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        text = line->text();
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
        text = memo->toPlainText();
    } else if (auto* states = qobject_cast<QComboBox*>(widget)) {
        text = states->currentText();
    }
    // Kinds other than phones and dates store their text as it stands, and a blank date stores its
    // blank text too.
    QVariant value = text;
    if (spec.kind == FieldKind::Phone) {
        bool ok = false;
        value = parsePhone(text, ok);
        if (!ok) {
            showError(QStringLiteral("'%1' is not a valid telephone number: enter digits only.").arg(text));
            return false;
        }
    } else if (spec.kind == FieldKind::Date && !text.trimmed().isEmpty()) {
        const QDate day = dateFromText(text);
        if (!day.isValid()) {
            showError(QStringLiteral("'%1' is not a valid date.").arg(text));
            return false;
        }
        value = day;
    }
    // On any refusal the field stays pending, so storePendingFields stops on it again at the next
    // attempt.
    if (!m_rows->setValue(spec.column, value)) {
        showError(m_rows->lastError());
        return false;
    }
    m_pending.erase(spec.name);
    return true;
}

// Stores in field order and stops at the first refusal, leaving later fields pending.
bool RecordWindow::storePendingFields()
{
    for (const FieldSpec& spec : m_spec.fields) {
        // count is checked first so that operator[] is never reached for a field not yet in the
        // map.
        if (m_pending.count(spec.name) && m_pending[spec.name] && !storeField(spec)) {
            return false;
        }
    }
    return true;
}

void RecordWindow::keyTextChanged()
{
    if (m_spec.barFollowsKeyText) {
        setBarToPosition();
    }
}

void RecordWindow::iconTextChanged(const QString& path)
{
    // Hidden first, so an empty, missing or unreadable path never leaves the previous picture in
    // view.
    m_picture->hide();
    if (path.trimmed().isEmpty() || !QFileInfo::exists(path.trimmed())) {
        return;
    }
    const LoadedPicture picture = loadPicture(path.trimmed());
    if (!picture.image.isNull()) {
        // Scaled to the label's 36 by 36, keeping the aspect ratio.
        m_picture->setPixmap(QPixmap::fromImage(picture.image).scaled(m_picture->size(), Qt::KeepAspectRatio,
                                                                      Qt::SmoothTransformation));
        m_picture->show();
    }
}
