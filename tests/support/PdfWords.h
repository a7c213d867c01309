#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QVector>

// A word of a PDF as pdftotext -bbox reads it back, in points from the sheet's top-left corner.
struct PdfWord
{
    QString text;
    double x = 0;
    double y = 0;
    int page = 0;
    double right = 0; // where the word ends, in points from the sheet's left edge
};

inline QVector<PdfWord> wordsOf(const QString& pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(60000)) {
        return {};
    }
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression item(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re"));
    QVector<PdfWord> words;
    int page = 0;
    for (auto match = item.globalMatch(html); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (found.captured(0) == QStringLiteral("<page ")) {
            ++page;
            continue;
        }
        QString text = found.captured(4);
        text.replace(QStringLiteral("&apos;"), QStringLiteral("'"))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append(
            {text, found.captured(1).toDouble(), found.captured(2).toDouble(), page, found.captured(3).toDouble()});
    }
    return words;
}

// The NTH word (from 1) that reads TEXT; a default word (page 0) when there is none.
inline PdfWord wordOf(const QVector<PdfWord>& words, const QString& text, int nth = 1)
{
    for (const PdfWord& word : words) {
        if (word.text == text && --nth == 0) {
            return word;
        }
    }
    return {};
}

// Inches from the printable area's corner, 0.1 in inside the sheet, as points on the sheet.
inline double pointsAt(double inches)
{
    return (inches + 0.1) * 72.0;
}
