/*
 * Wraps a window-modal progress box and gives the printers a callback that moves its bar to each
 * page and tells them whether to go on.
 */
#include "ui/printing/PrintingProgress.h"

PrintingProgress::PrintingProgress(QWidget* parent, int total)
    : m_dialog(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0, total, parent)
{
    m_dialog.setObjectName(QStringLiteral("PrintProgress"));
    m_dialog.setWindowModality(Qt::WindowModal);
    // The box appears only if the job looks to take longer than half a second.
    m_dialog.setMinimumDuration(500);
}

PrintProgress PrintingProgress::report()
{
    return [this](int done, int total) {
        m_dialog.setMaximum(total);
        m_dialog.setValue(done);
        // Returns false once Cancel has been pressed.
        return !m_dialog.wasCanceled();
    };
}
