#pragma once

#include "core/printing/LabelLayout.h"
#include "core/printing/PageScheme.h"

class DataSet;

inline const QString kLabelsTitle = QStringLiteral("Print Names and Address Labels");
inline constexpr int kLabelSize = 14;

// Prints one mailing label per row of ROWS (a selection made by addressStatement()), in its order, across
// and then down the grid LAYOUT describes; a label row that would end below the printable area of the canvas's
// paper starts the next page (LabelLayout::rowsPerPage()). PROGRESS hears of each page and may cancel the job.
PrintOutcome printLabels(PrintCanvas& canvas, DataSet& rows, const LabelLayout& layout,
                         const PrintProgress& progress = {});
