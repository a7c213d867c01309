#pragma once

#include "core/printing/PageScheme.h"

class DataSet;

inline const QString kAddressListTitle = QStringLiteral("Print Names and Addresses");

// Prints the name-and-address list: one line per row of ROWS (a selection made by addressStatement()), in
// its order, under the list header. PROGRESS hears of each page and may cancel the job.
PrintOutcome printAddressList(PrintCanvas& canvas, DataSet& rows, const PrintProgress& progress = {});
