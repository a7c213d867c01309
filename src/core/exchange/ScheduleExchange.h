#pragma once

#include "core/exchange/ExchangeFile.h"
#include "core/exchange/ExchangeReport.h"

#include <QString>

// Schedules to and from iCalendar (.ics) files through libical: one VEVENT per planner entry, with its
// summary (the entry's first line), start, end, description (the whole text), creation time and, as
// X-VARNADESK- properties, its colours and font. An import places each event on its day's quarter-hour
// slots and is one transaction: a file that cannot be read changes nothing.
namespace ScheduleExchange {

// Writes the entries of SCHEDULE (every schedule when it is empty) to PATH, replacing it whole. PROGRESS, when
// given, is told how far it has come and can stop it (see ExchangeFile::Progress), as for the import.
ExchangeReport exportIcs(const QString& connectionText, const QString& schedule, const QString& path,
                         const ExchangeFile::Progress& progress = {});

// Adds the events of PATH to SCHEDULE, which must exist, reading BLOCKBYTES of the file at a time.
ExchangeReport importIcs(const QString& connectionText, const QString& schedule, const QString& path,
                         const ExchangeFile::Progress& progress = {}, qint64 blockBytes = ExchangeFile::kBlockBytes);

} // namespace ScheduleExchange
