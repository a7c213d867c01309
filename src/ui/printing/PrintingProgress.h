#pragma once

#include "core/printing/PageScheme.h"

#include <QProgressDialog>

// The box a long print job reports its pages to while it runs; its Cancel ends the job with nothing kept.
class PrintingProgress
{
public:
    PrintingProgress(QWidget* parent, int total);

    // What the printers call as each page begins.
    PrintProgress report();

private:
    QProgressDialog m_dialog;
};
