#pragma once

#include <QString>

// Lays down FOLDER/Tolvamer.Mdb with every table and index, protected by PASSWORD when one is given.
// Never overwrites a file; a failure leaves nothing behind. Returns an error text, empty on success.
QString createDatabase(const QString& folder, const QString& password = {});
