/*
 * Writes and reads the "key=value;" connection texts. pair writes one value, wrapping it in braces
 * and doubling each "}" when it holds ";", "{" or "}", and readValue undoes this, so a password
 * holding those characters comes back unchanged. parseConnectionString keeps only the path,
 * password and user; when a key of the same meaning appears twice, the later value wins.
 */
#include "core/storage/ConnectionText.h"

#include <QList>
#include <QPair>

namespace {

QString pair(const QString& key, const QString& value)
{
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}')) {
        return key + u'=' + value + u';';
    }
    QString braced = value;
    // The value a}b;c is written as Key={a}}b;c};.
    braced.replace(u'}', QStringLiteral("}}"));
    return key + QStringLiteral("={") + braced + QStringLiteral("};");
}

// Reads a value from POS, braced or plain, and leaves POS after its ";".
QString readValue(const QString& text, qsizetype& pos)
{
    // Inside braces "}}" is one literal "}" and a single "}" closes the value; any characters
    // after it up to the ";" are still added to the value.
    QString value;
    if (pos < text.size() && text[pos] == u'{') {
        ++pos;
        while (pos < text.size()) {
            if (text[pos] == u'}') {
                if (pos + 1 < text.size() && text[pos + 1] == u'}') {
                    value += u'}';
                    pos += 2;
                    continue;
                }
                ++pos;
                break;
            }
            value += text[pos++];
        }
    }
    while (pos < text.size() && text[pos] != u';') {
        value += text[pos++];
    }
    // Steps past the ";", or past the end when the text has no final ";", which stops the loop in
    // splitPairs.
    ++pos;
    return value;
}

QList<QPair<QString, QString>> splitPairs(const QString& text)
{
    QList<QPair<QString, QString>> pairs;
    qsizetype pos = 0;
    while (pos < text.size()) {
        // Trailing text with no "=" is ignored; keys are trimmed, values are kept as written.
        const qsizetype equals = text.indexOf(u'=', pos);
        if (equals < 0) {
            break;
        }
        const QString key = text.mid(pos, equals - pos).trimmed();
        pos = equals + 1;
        pairs.append({key, readValue(text, pos)});
    }
    return pairs;
}

} // namespace

QString BaseConnectionString(const QString& databasePath, const QString& programFolder)
{
    return pair(QStringLiteral("DBQ"), databasePath) + pair(QStringLiteral("DefaultDir"), programFolder) +
           pair(QStringLiteral("UID"), QStringLiteral("admin"));
}

QString LoginConnectionString(const QString& password, const QString& user, const QString& databasePath,
                              const QString& programFolder)
{
    // The password goes under both Password and PWD, and parseConnectionString takes either as the
    // password.
    return pair(QStringLiteral("Password"), password) + pair(QStringLiteral("User ID"), user) +
           pair(QStringLiteral("DBQ"), databasePath) + pair(QStringLiteral("DefaultDir"), programFolder) +
           pair(QStringLiteral("PWD"), password) + pair(QStringLiteral("UID"), QStringLiteral("admin"));
}

ConnectionParams parseConnectionString(const QString& text)
{
    ConnectionParams params;
    for (const auto& [key, value] : splitPairs(text)) {
        if (key.compare(u"DBQ", Qt::CaseInsensitive) == 0) {
            params.databasePath = value;
        } else if (key.compare(u"Password", Qt::CaseInsensitive) == 0 ||
                   key.compare(u"PWD", Qt::CaseInsensitive) == 0) {
            params.password = value;
        } else if (key.compare(u"User ID", Qt::CaseInsensitive) == 0) {
            params.user = value;
        }
    }
    return params;
}
