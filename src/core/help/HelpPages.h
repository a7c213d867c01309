#pragma once

#include <QString>
#include <QStringList>

// Help pages are found by name without regard to letter case, and with blanks written plainly or as
// "%20", so that every window reaches the same page however it spells it.
namespace HelpPages {

// The path of the file in FOLDER whose name matches NAME; empty when there is none.
QString find(const QString& folder, const QString& name);

// The page names a page links to (its href targets that are local pages).
QStringList linksIn(const QString& html);

} // namespace HelpPages
