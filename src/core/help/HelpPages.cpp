/*
 * Finds a help page's file in a folder by a name that may be percent-encoded or differ in letter
 * case, and lists the local page names a page's HTML links to, so that each link can be handed to
 * find.
 */
#include "core/help/HelpPages.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

namespace HelpPages {

QString find(const QString& folder, const QString& name)
{
    const QString wanted = QUrl::fromPercentEncoding(name.trimmed().toUtf8());
    const QDir dir(folder);
    if (wanted.isEmpty() || wanted.contains(u'/') || !dir.exists()) {
        return {};
    }
    // An exact match is tried first, so a name spelled as on disk needs no listing of the folder.
    if (dir.exists(wanted)) {
        return dir.filePath(wanted);
    }
    for (const QString& entry : dir.entryList(QDir::Files)) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0) {
            return dir.filePath(entry);
        }
    }
    return {};
}

QStringList linksIn(const QString& html)
{
    // Capture 1 stops at "#" or the closing quote, so "Intro.html#top" gives "Intro.html", and a
    // target that begins with "#" matches nothing.
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"#]+)[^\"]*\""),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    for (auto match = href.globalMatch(html); match.hasNext();) {
        const QString target = match.next().captured(1);
        // A colon marks a scheme such as "http:" or "mailto:", so only local page names are kept.
        if (!target.contains(u':')) {
            links << target;
        }
    }
    return links;
}

} // namespace HelpPages
