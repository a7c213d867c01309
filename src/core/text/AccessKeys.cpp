/*
 * Picks access letters for captions: mark scans a caption first at word starts and then anywhere,
 * taking the first letter or digit not yet taken, with taken letters kept upper-case so that case
 * never matters.
 */
#include "core/text/AccessKeys.h"

AccessKeys::AccessKeys(const QString& reserved)
{
    for (QChar letter : reserved) {
        m_taken.insert(letter.toUpper());
    }
}

bool AccessKeys::take(QChar letter)
{
    if (!letter.isLetterOrNumber() || m_taken.contains(letter.toUpper())) {
        return false;
    }
    m_taken.insert(letter.toUpper());
    return true;
}

QString AccessKeys::mark(const QString& caption)
{
    qsizetype chosen = -1;
    // With "FE" reserved, "File name" skips F and takes n, giving "File &name".
    for (qsizetype i = 0; i < caption.size() && chosen < 0; ++i) {
        const bool wordStart = i == 0 || !caption[i - 1].isLetterOrNumber();
        if (wordStart && take(caption[i])) {
            chosen = i;
        }
    }
    for (qsizetype i = 0; i < caption.size() && chosen < 0; ++i) {
        if (take(caption[i])) {
            chosen = i;
        }
    }
    QString marked;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        marked += i == chosen ? QStringLiteral("&") : QString();
        marked += caption[i] == u'&' ? QStringLiteral("&&") : QString(caption[i]);
    }
    return marked;
}
