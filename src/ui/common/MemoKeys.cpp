#include "ui/common/MemoKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>

namespace {

const char* const kTabLeaves = "tabLeaves";

// Ctrl+Tab in a memo types a tab. The frame's window switching watches the keys of the whole application,
// so this filter watches them too and stands in front of it, installed after it.
class TabCharacterFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool keyEvent = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
        auto* memo = keyEvent ? qobject_cast<QPlainTextEdit*>(watched) : nullptr;
        if (!memo || !memo->property(kTabLeaves).toBool() || !isCtrlTab(*static_cast<QKeyEvent*>(event))) {
            return QObject::eventFilter(watched, event);
        }
        if (event->type() == QEvent::KeyPress && !memo->isReadOnly()) {
            memo->insertPlainText(QStringLiteral("\t"));
        }
        event->accept();
        return true;
    }

private:
    static bool isCtrlTab(const QKeyEvent& key)
    {
        return key.key() == Qt::Key_Tab && key.modifiers() == Qt::ControlModifier;
    }
};

} // namespace

void letTabLeave(QPlainTextEdit* memo)
{
    memo->setTabChangesFocus(true);
    memo->setProperty(kTabLeaves, true);
    static QPointer<QObject> filter;
    if (!filter) {
        filter = new TabCharacterFilter(qApp);
    }
    // Installed again, it acts first: before filters installed since, such as a new frame's.
    qApp->installEventFilter(filter);
}
