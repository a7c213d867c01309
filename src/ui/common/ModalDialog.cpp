/*
 * Runs a dialog modally, or under a test script shows it, applies the next queued step, hides it
 * and returns its result without blocking.
 */
#include "ui/common/ModalDialog.h"

#include <QDialog>
#include <QQueue>

namespace {

struct Script
{
    bool active = false;
    QQueue<std::function<void(QDialog&)>> steps;
};

Script& script()
{
    static Script instance;
    return instance;
}

} // namespace

namespace ModalDialog {

int run(QDialog& dialog)
{
    if (!::script().active) {
        return dialog.exec();
    }
    // The result starts as Rejected, so when no step is queued, or the step does not accept the
    // dialog, the run counts as rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (!::script().steps.isEmpty()) {
        ::script().steps.dequeue()(dialog);
    }
    dialog.hide();
    return dialog.result();
}

// Starts scripting with an empty step queue, discarding any steps left over.
void script()
{
    ::script() = Script{true, {}};
}

void queue(const std::function<void(QDialog&)>& userStep)
{
    ::script().steps.enqueue(userStep);
}

int waiting()
{
    return int(::script().steps.size());
}

} // namespace ModalDialog
