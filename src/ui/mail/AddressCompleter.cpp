#include "ui/mail/AddressCompleter.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>

namespace {

constexpr int kAddressRole = Qt::UserRole;
// No suggestion holds this role: none is chosen for the user before the arrow keys or the mouse choose one.
constexpr int kNeverMatchedRole = Qt::UserRole + 1;

} // namespace

AddressCompleter::AddressCompleter(QLineEdit* box, Sources sources)
    : QCompleter(box)
    , m_box(box)
    , m_sources(std::move(sources))
    , m_suggestions(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("AddressCompleter"));
    setModel(m_suggestions);
    setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    setCompletionRole(kNeverMatchedRole);
    setMaxVisibleItems(12);
    box->setCompleter(this);
    // Typing asks again before the box shows the list; what a choice puts into the box asks nothing.
    connect(box, &QLineEdit::textEdited, this, &AddressCompleter::offer);
}

void AddressCompleter::offer(const QString& toText)
{
    const QString typed = AddressCompletion::typedPart(toText);
    const Result<std::vector<AddressCompletion::Suggestion>> found =
        m_completion.suggest(m_sources.connectionText(), typed, m_sources.entries());
    m_suggestions->clear();
    for (const AddressCompletion::Suggestion& suggestion : found.value) {
        auto* item = new QStandardItem(suggestion.shown);
        item->setData(suggestion.address, kAddressRole);
        m_suggestions->appendRow(item);
    }
    if (!found.ok() && found.error != m_lastError) {
        emit failed(found.error);
    }
    m_lastError = found.error;
}

QString AddressCompleter::pathFromIndex(const QModelIndex& index) const
{
    return AddressCompletion::completed(m_box->text(), index.data(kAddressRole).toString());
}

QStringList AddressCompleter::splitPath(const QString& path) const
{
    return {AddressCompletion::typedPart(path)};
}

// Enter while the list shows takes the suggestion chosen in it, and only that; with none chosen it is the box's own
// Enter, as if the list were not there. The list hands its keys to the drop-down box around the text, which would
// pass Enter on to the text as the box's own in either case.
bool AddressCompleter::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: asking for the list makes it, and making it sends events through here.
    if (event->type() != QEvent::KeyPress || watched != popup() || !popup()->isVisible()) {
        return QCompleter::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        return QCompleter::eventFilter(watched, event);
    }
    const QModelIndex chosen = popup()->currentIndex();
    popup()->hide();
    if (chosen.isValid()) {
        m_box->setText(pathFromIndex(chosen));
    } else {
        QCoreApplication::sendEvent(m_box, event);
    }
    return true;
}
