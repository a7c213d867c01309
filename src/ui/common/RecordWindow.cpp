#include "ui/common/RecordWindow.h"

#include "core/state/Clock.h"
#include "core/state/Globals.h"
#include "core/storage/DataSet.h"
#include "core/storage/FilterText.h"
#include "core/storage/ProgramTables.h"
#include "core/storage/RecordPosition.h"
#include "ui/common/ColorScheme.h"
#include "ui/common/Frame.h"
#include "ui/common/Prompts.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

#include <functional>

namespace {

// Hands Ctrl+X in a text field to the window's Cut, so that the key does what Edit > Cut does: left alone,
// an editable field cuts only its selection and a read-only one leaves the key to whichever shortcut is on.
class CutKeyFilter : public QObject
{
public:
    CutKeyFilter(QObject* parent, std::function<void()> cut)
        : QObject(parent)
        , m_cut(std::move(cut))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        if (!keyEvent || !static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cut)) {
            return QObject::eventFilter(watched, event);
        }
        if (event->type() == QEvent::KeyPress) {
            m_cut();
        }
        event->accept();
        return true;
    }

private:
    std::function<void()> m_cut;
};

} // namespace

RecordWindow::RecordWindow(Frame& frame, QWidget* parent, RecordDescription described)
    : QWidget(parent)
    , m_frame(frame)
    , m_description(std::move(described))
    , m_rows(new DataSet(this))
{
    setObjectName(m_description.objectName);
    setWindowTitle(m_description.caption);
    // A subclass of QWidget paints its style sheet's background only when asked to: without it, a record
    // window inside a child window of the frame would show the child window's plain grey behind its labels.
    setAttribute(Qt::WA_StyledBackground);
    m_rows->setObjectName(QStringLiteral("ADODataSet1"));
    auto* layout = new QVBoxLayout(this);
    buildMenus(layout);
    buildToolbar(layout);
    layout->addWidget(buildForm(), 1);
    routeCutKeys();
    if (!m_description.fixedSize.isEmpty()) {
        setFixedSize(m_description.fixedSize);
    }
    // Styled before the first showing, so that the controls are polished once.
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    connect(m_rows, &DataSet::newRecord, this, &RecordWindow::ADODataSet1NewRecord);
    connect(m_rows, &DataSet::afterInsert, this, [this] {
        if (m_description.refreshOnAddAndDelete) {
            m_refresh = true;
        }
        showRow();
        if (m_description.addFocusesKey && keyField()) {
            m_fields[keyField()->name]->setFocus();
        }
    });
    connect(m_rows, &DataSet::afterEdit, this, &RecordWindow::ADODataSet1AfterEdit);
    connect(m_rows, &DataSet::beforePost, this, &RecordWindow::ADODataSet1BeforePost);
    connect(m_rows, &DataSet::moveComplete, this, &RecordWindow::ADODataSet1MoveComplete);
    connect(m_rows, &DataSet::afterDelete, this, [this] {
        if (m_description.refreshOnAddAndDelete) {
            m_refresh = true;
        }
    });
}

RecordWindow::~RecordWindow() = default;

void RecordWindow::routeCutKeys()
{
    auto* filter = new CutKeyFilter(this, [this] { clipboard("cut"); });
    for (const auto& [name, widget] : m_fields) {
        if (qobject_cast<QLineEdit*>(widget) || qobject_cast<QPlainTextEdit*>(widget)) {
            widget->installEventFilter(filter);
        }
    }
    if (m_search) {
        m_search->installEventFilter(filter);
    }
}

QWidget* RecordWindow::field(const QString& name) const
{
    const auto found = m_fields.find(name);
    return found == m_fields.end() ? nullptr : found->second;
}

int RecordWindow::barValue() const
{
    return m_bar->value();
}

const FieldDescription* RecordWindow::keyField() const
{
    for (const FieldDescription& described : m_description.fields) {
        if (described.kind == FieldKind::Key) {
            return &described;
        }
    }
    return nullptr;
}

// Show runs once for each opening: a child window's frame may show it more than once while it opens.
void RecordWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_opensAtShow) {
        m_opensAtShow = false;
        FormShow();
    }
}

void RecordWindow::FormShow()
{
    ColorScheme::InitColors(this, ColorScheme::Surface::RecordWindow);
    OpenTable(openingKey());
    setBar(0);
    m_refresh = false;
}

bool RecordWindow::openRows()
{
    // A table left open while the window was hidden is read again: other windows may have changed it.
    if (m_rows->isOpen() && !hasUnsavedChange()) {
        m_rows->close();
    }
    if (!m_rows->isOpen()) {
        m_rows->setTableName(m_description.table);
        m_rows->setSort(m_description.sort);
        m_rows->setWindowRows(m_description.windowRows);
        // A filter that cannot be set is left out: the window then shows every row.
        m_rows->setFiltered(m_rows->setFilter(rowFilter()) && !rowFilter().isEmpty());
        if (!m_frame.tables().openWithLogin(*m_rows)) {
            showError(m_rows->lastError());
            return false;
        }
    }
    m_rows->setSort(m_description.sort);
    return true;
}

bool RecordWindow::OpenTable(const QString& key)
{
    if (!openRows()) {
        return false;
    }
    const FieldDescription* keyColumn = keyField();
    const bool found = !key.trimmed().isEmpty() && keyColumn &&
                       m_rows->locate({keyColumn->column}, {key.trimmed()}, DataSet::Match::Prefix);
    if (!found && !m_rows->first()) {
        showError(m_rows->lastError());
    }
    editAgain();
    return true;
}

void RecordWindow::setBar(int value)
{
    m_bar->setValue(value);
}

void RecordWindow::setBarToPosition()
{
    setBar(recordPosition(m_rows->recordNumber(), m_rows->recordCount()));
}

// ---- data-set events

void RecordWindow::ADODataSet1NewRecord()
{
    m_rows->setValue(QStringLiteral("DateCreated"), Clock::now());
    lockKey(false);
    onNewRecord();
}

void RecordWindow::ADODataSet1BeforePost()
{
    onBeforePost();
    m_rows->setValue(m_description.updateStampColumn, Clock::now());
}

void RecordWindow::ADODataSet1MoveComplete()
{
    showRow();
    lockStoredKey();
    if (m_description.bar == BarRule::Moves) {
        setBarToPosition();
    }
}

void RecordWindow::ADODataSet1AfterEdit()
{
    lockStoredKey();
}

void RecordWindow::lockKey(bool locked)
{
    if (const FieldDescription* key = keyField()) {
        static_cast<QLineEdit*>(m_fields[key->name])->setReadOnly(locked);
    }
}

// The key of a row that exists in the file never changes; a new row, or none on an empty table, takes one.
void RecordWindow::lockStoredKey()
{
    if (m_description.locksKey) {
        lockKey(m_rows->state() != DataSet::State::Insert && m_rows->recordNumber() > 0);
    }
}

// An emptied table starts a new row, as opening does, so that a name can be typed again.
void RecordWindow::startRowOnEmptyTable()
{
    if (m_rows->isOpen() && m_rows->isEmpty()) {
        editAgain();
        setBar(0);
    }
}

// The pattern keeps the current row in edit mode; on an empty table that starts a new row.
void RecordWindow::editAgain()
{
    if (m_rows->isOpen() && m_rows->state() == DataSet::State::Browse && !m_rows->edit()) {
        showError(m_rows->lastError());
    }
    showRow();
}

bool RecordWindow::requireTable()
{
    if (m_rows->isOpen()) {
        return true;
    }
    showError(m_rows->lastError().isEmpty() ? QStringLiteral("The table %1 is not open.").arg(m_description.table)
                                            : m_rows->lastError());
    return false;
}

void RecordWindow::showError(const QString& error)
{
    Prompts::inform(this, error);
}

// ---- toolbar

// Once the table is open and the typing stored, runs STEP on the rows and shows its error; false when the window
// was not ready for it.
bool RecordWindow::stepRows(bool (DataSet::*step)())
{
    if (!requireTable() || !storePendingFields()) {
        return false;
    }
    if (!(m_rows->*step)()) {
        showError(m_rows->lastError());
    }
    return true;
}

void RecordWindow::TFirstBtnClick()
{
    if (stepRows(&DataSet::first)) {
        setBar(0);
    }
}

void RecordWindow::TPreviousBtnClick()
{
    stepRows(&DataSet::prior);
}

void RecordWindow::TNextBtnClick()
{
    stepRows(&DataSet::next);
}

void RecordWindow::TLastBtnClick()
{
    stepRows(&DataSet::last);
}

void RecordWindow::TAddBtnClick()
{
    stepRows(&DataSet::append);
}

void RecordWindow::TEditBtnClick()
{
    if (requireTable()) {
        editAgain();
        lockStoredKey();
    }
}

bool RecordWindow::checksPass()
{
    for (const SaveCheck& check : m_description.saveChecks) {
        const FieldDescription* described = nullptr;
        for (const FieldDescription& candidate : m_description.fields) {
            described = candidate.name == check.field ? &candidate : described;
        }
        const QString text = m_rows->text(described->column);
        const bool failed = check.rule == SaveCheck::NotBlank ? text.trimmed().isEmpty()
                                                              : !text.trimmed().isEmpty() && !QFileInfo::exists(text);
        if (failed) {
            Prompts::error(this, check.message);
            m_fields[check.field]->setFocus();
            return false;
        }
    }
    return true;
}

bool RecordWindow::saveRow()
{
    if (!requireTable() || !storePendingFields() || !checksPass()) {
        return false;
    }
    if (!m_rows->post()) {
        showError(m_rows->lastError());
        return false;
    }
    return true;
}

void RecordWindow::TSaveBtnClick()
{
    if (saveRow()) {
        editAgain();
    }
}

void RecordWindow::TCancelBtnClick()
{
    if (requireTable()) {
        m_rows->cancel();
        showRow();
        startRowOnEmptyTable();
    }
}

// The key field's text, unless the window names the row by another field.
QString RecordWindow::rowName() const
{
    const QString nameField =
        m_description.deleteNameField.isEmpty() && keyField() ? keyField()->name : m_description.deleteNameField;
    const auto* nameEdit = qobject_cast<QLineEdit*>(field(nameField));
    return nameEdit ? nameEdit->text() : QString();
}

// Whether a row of the dependent table names NAME; no value when that table cannot be read.
std::optional<bool> RecordWindow::isInUse(const QString& name)
{
    const InUseCheck& check = *m_description.inUse;
    DataSet users;
    users.setTableName(check.table);
    users.setColumns({check.column});
    users.setSort(check.column);
    users.setFilter(equalsFilter(check.column, name));
    users.setFiltered(true);
    users.setRowLimit(1);
    if (!m_frame.tables().openOnlyAfterLogin(users)) {
        showError(users.lastError());
        return std::nullopt;
    }
    return !users.isEmpty();
}

void RecordWindow::TDeleteBtnClick()
{
    if (!requireTable()) {
        return;
    }
    const QString name = rowName();
    if (m_description.inUse) {
        const std::optional<bool> used = isInUse(name.trimmed());
        if (!used) {
            return;
        }
        if (*used) {
            Prompts::inform(this, QStringLiteral("   ") + name + m_description.inUse->refusal);
            return;
        }
    }
    if (!Prompts::confirm(this, m_description.deleteQuestion + name + QStringLiteral(" ?"))) {
        return;
    }
    if (!m_rows->remove()) {
        showError(m_rows->lastError());
    }
    showRow();
    startRowOnEmptyTable();
}

// Escape drops a new row or the typing on the current one, as Cancel does; an untouched row stays as it is.
void RecordWindow::EscapeKeyCancel()
{
    if (m_rows->isOpen() && (m_rows->state() == DataSet::State::Insert || hasUnsavedChange())) {
        TCancelBtnClick();
    }
}

void RecordWindow::F12KeyClose()
{
    close();
}

void RecordWindow::TFindBtnClick()
{
    if (!m_search) {
        return;
    }
    m_searchLabel->show();
    m_search->show();
    m_search->setFocus();
    if (!m_search->text().trimmed().isEmpty()) {
        search(m_search->text().trimmed());
    }
}

void RecordWindow::SearchKeyDown()
{
    if (m_description.findOnEnter) {
        search(m_search->text());
    }
}

// A prefix search on the key column; when no row begins with the text the current row stays.
bool RecordWindow::search(const QString& text)
{
    const FieldDescription* key = keyField();
    if (!key || !requireTable() || !storePendingFields()) {
        return false;
    }
    const bool found = m_rows->locate({key->column}, {text}, DataSet::Match::Prefix);
    if (!found && !m_rows->lastError().isEmpty()) {
        showError(m_rows->lastError());
    }
    return found;
}

void RecordWindow::THelpBtnClick()
{
    m_frame.ShowHelp(m_description.helpTopic);
}

// ---- clipboard

// Copy and Paste act on the focused field as text fields do; the pattern's Cut takes the selection, or the
// field's whole text when nothing is selected, and then empties its column. The windows with the usual edit
// actions act on any text field, and so do all in the search box. A read-only field is only copied from.
void RecordWindow::clipboard(const char* operation)
{
    QWidget* focused = clipboardTarget();
    const FieldDescription* bound = nullptr;
    for (const FieldDescription& described : m_description.fields) {
        const bool skipped = m_description.clipboardSkipsIcon && described.kind == FieldKind::IconPath;
        bound = m_fields[described.name] == focused && !skipped ? &described : bound;
    }
    auto* line = qobject_cast<QLineEdit*>(focused);
    auto* memo = qobject_cast<QPlainTextEdit*>(focused);
    const bool usual = m_description.menus == MenuStyle::SharedEdit || (focused && focused == m_search);
    if ((!line && !memo) || (!usual && !bound)) {
        return;
    }
    const bool cut = qstrcmp(operation, "cut") == 0;
    const bool copy = qstrcmp(operation, "copy") == 0;
    const bool readOnly = line ? line->isReadOnly() : memo->isReadOnly();
    if (cut && !usual) {
        cutField(*bound, line, memo);
        return;
    }
    if (cut && readOnly) {
        line ? line->copy() : memo->copy();
        return;
    }
    if (readOnly && !copy) {
        return;
    }
    QMetaObject::invokeMethod(focused, operation);
    if (bound && !copy) {
        storeField(*bound);
    }
}

// The field's own cut, so that its undo takes the text back; the typing binding stores what is left, as
// it stores what is typed and what an undo restores.
void RecordWindow::cutField(const FieldDescription& bound, QLineEdit* line, QPlainTextEdit* memo)
{
    const bool selected = line ? line->hasSelectedText() : memo->textCursor().hasSelection();
    if (!selected) {
        line ? line->selectAll() : memo->selectAll();
    }
    if (line ? line->isReadOnly() : memo->isReadOnly()) {
        line ? line->copy() : memo->copy();
        return;
    }
    line ? line->cut() : memo->cut();
    if (!selected) {
        emptyColumn(bound);
    }
}

// A field cut whole empties its column at once, numbers and dates too, which typing stores only on leaving.
void RecordWindow::emptyColumn(const FieldDescription& bound)
{
    const bool text = bound.kind == FieldKind::Text || bound.kind == FieldKind::Key || bound.kind == FieldKind::Memo ||
                      bound.kind == FieldKind::IconPath;
    if (!m_rows->setValue(bound.column, text ? QVariant(QStringLiteral("")) : QVariant())) {
        showError(m_rows->lastError());
        return;
    }
    m_pending.erase(bound.name);
}

// ---- closing

bool RecordWindow::hasUnsavedChange() const
{
    if (!m_rows->isOpen()) {
        return false;
    }
    for (const auto& [name, typed] : m_pending) {
        if (typed) {
            return true;
        }
    }
    return m_rows->isModified();
}

// A changed row is saved through the Save checks, dropped, or kept with the window open, as the user answers.
bool RecordWindow::mayClose()
{
    if (!hasUnsavedChange()) {
        return true;
    }
    switch (Prompts::ask(this, QStringLiteral("Do You want to Save - ") + rowName() + QStringLiteral(" ?"))) {
    case Prompts::Answer::Yes:
        return saveRow();
    case Prompts::Answer::No:
        m_rows->cancel();
        showRow();
        return true;
    case Prompts::Answer::Cancel:
        return false;
    }
    return false;
}

void RecordWindow::closeEvent(QCloseEvent* event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    if (m_description.closesTableOnClose) {
        m_rows->close();
    }
    if (m_refresh) {
        m_frame.rebuildTree(m_description.rebuild);
    }
    m_refresh = false;
    m_opensAtShow = true;
    event->accept();
}
