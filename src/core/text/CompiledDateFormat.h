#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <optional>
#include <vector>

// A locale's date or time format read once, for the texts of thousands of rows: a format made of numbers, names of
// months and days, the AM/PM marker and fixed texts (as locales' short dates and long times are) is then filled in
// without asking the locale again. Formats with time zones or with other digits than 0-9 are not compiled.
class CompiledDateFormat
{
public:
    // The text the compiled format must give for a date and a time: the locale's own call.
    using Reference = std::function<QString(QDate, QTime)>;

    // FORMAT of LOCALE, when it compiles and gives REFERENCE's texts for a set of probe dates and times.
    static std::optional<CompiledDateFormat> compile(const QLocale& locale, const QString& format,
                                                     const Reference& reference);

    // Appends DAY and TIME as the reference would write them.
    void append(QString& text, QDate day, QTime time) const;

private:
    // One field of the format, or a fixed text (field 0).
    struct Part
    {
        char16_t field;
        int letters;       // how often the field's letter is written: a number has at least as many digits
        QStringList texts; // the fixed text; the marker before and after noon; the names of the months or days
    };

    bool read(const QLocale& locale, const QString& format);
    bool readField(const QLocale& locale, const QString& format, qsizetype& at);

    std::vector<Part> m_parts;
    bool m_twelveHours = false;
};
