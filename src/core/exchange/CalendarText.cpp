#include "core/exchange/CalendarText.h"

namespace CalendarText {

namespace {

// One unfolded line and where it lies among the components.
struct Line
{
    QByteArrayView text;
    int level = 0;       // the depth of the component it belongs to: 1 for a calendar's own lines
    bool begins = false; // a BEGIN line, the first of its component
    bool ends = false;   // an END line, the last of its component
    QByteArrayView name; // what a BEGIN line names
    size_t calendar = 0; // the number of the calendar it lies in, from 0
};

// The value of LINE when it is a property called NAME ("BEGIN:VEVENT" is BEGIN's "VEVENT"), without the blanks after
// it; false for another line.
bool valueOf(QByteArrayView line, QByteArrayView name, QByteArrayView& value)
{
    if (line.size() <= name.size() || line[name.size()] != ':' ||
        line.first(name.size()).compare(name, Qt::CaseInsensitive) != 0) {
        return false;
    }
    value = line.sliced(name.size() + 1);
    while (!value.isEmpty() && (value.back() == ' ' || value.back() == '\t')) {
        value.chop(1);
    }
    return true;
}

bool isCalled(QByteArrayView name, QByteArrayView wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// Walks the lines of a file, keeping count of the components open and of the calendars begun.
class Walker
{
public:
    explicit Walker(const TextLines::Source& source)
        : m_lines(source, kMaxLineBytes)
    {
    }

    // The next line inside a calendar; false at the end of the file, or with error() set when a line is too long or
    // nests too deep.
    bool next(Line& line);
    QString error() const { return m_error; }
    // Why the file, read to its end, holds no whole calendar; empty when it does.
    QString unclosed() const;

private:
    bool unfolded(QByteArrayView& text, int& number);
    bool failTooLong(int number);
    bool place(QByteArrayView text, int number, Line& line);

    TextLines m_lines;
    QByteArray m_joined; // a folded line, joined
    int m_depth = 0;
    bool m_inCalendar = false; // the component open outermost is a calendar
    size_t m_calendars = 0;
    int m_calendarBegins = 0; // lines that are "BEGIN:VCALENDAR" and "END:VCALENDAR"
    int m_calendarEnds = 0;
    QString m_error;
};

bool Walker::next(Line& line)
{
    QByteArrayView text;
    int number = 0;
    while (unfolded(text, number)) {
        const QByteArrayView trimmed = text.trimmed();
        m_calendarBegins += trimmed.compare("BEGIN:VCALENDAR", Qt::CaseInsensitive) == 0 ? 1 : 0;
        m_calendarEnds += trimmed.compare("END:VCALENDAR", Qt::CaseInsensitive) == 0 ? 1 : 0;
        if (!trimmed.isEmpty() && place(text, number, line)) {
            return true;
        }
    }
    return false;
}

// Finds where TEXT lies; false when it lies outside every calendar, or nests too deep (error() then set).
bool Walker::place(QByteArrayView text, int number, Line& line)
{
    line = Line();
    line.text = text;
    line.level = m_depth;
    QByteArrayView value;
    if (valueOf(text, "BEGIN", value)) {
        if (++m_depth > kMaxDepth) {
            m_error = QStringLiteral("line %1 nests components more than %2 deep.").arg(number).arg(kMaxDepth);
            return false;
        }
        if (m_depth == 1) {
            m_inCalendar = isCalled(value, "VCALENDAR");
            m_calendars += m_inCalendar ? 1 : 0;
        }
        line.level = m_depth;
        line.begins = true;
        line.name = value;
    } else if (valueOf(text, "END", value) && m_depth > 0) {
        line.ends = true;
        --m_depth;
    }
    line.calendar = m_calendars - 1;
    return line.level > 0 && m_inCalendar;
}

// The next line with its folds joined: a view into the bytes read, or into m_joined when it was folded. False at the
// end of the file, or with error() set when the line is too long.
bool Walker::unfolded(QByteArrayView& text, int& number)
{
    if (!m_error.isEmpty()) {
        return false;
    }
    if (!m_lines.next(text)) {
        return m_lines.tooLong() && failTooLong(m_lines.number());
    }
    number = m_lines.number();
    if (!m_lines.atFold()) {
        return true;
    }
    m_joined = text.toByteArray();
    while (m_lines.atFold() && m_joined.size() <= kMaxLineBytes && m_lines.next(text)) {
        m_joined.append(text.sliced(1));
    }
    text = m_joined;
    return (!m_lines.tooLong() && m_joined.size() <= kMaxLineBytes) || failTooLong(number);
}

bool Walker::failTooLong(int number)
{
    m_error = QStringLiteral("line %1 is longer than %2 MB.").arg(number).arg(kMaxLineBytes / (1024 * 1024));
    return false;
}

QString Walker::unclosed() const
{
    if (m_calendars == 0) {
        return QStringLiteral("it is not an iCalendar file (no BEGIN:VCALENDAR).");
    }
    if (m_depth == 0 || !m_inCalendar) {
        return {};
    }
    // A calendar that never ends was cut short; one whose END:VCALENDAR closed a component left open is not whole.
    return m_calendarEnds < m_calendarBegins
               ? QStringLiteral("its calendar has no END:VCALENDAR; the file may have been cut short.")
               : QStringLiteral("its calendar is not complete: a BEGIN line has no END line.");
}

} // namespace

Survey survey(const TextLines::Source& source)
{
    Survey found;
    Walker walker(source);
    Line line;
    bool inZone = false;
    while (walker.next(line)) {
        if (line.level == 1 && line.begins) {
            found.heads.emplace_back();
        }
        inZone = line.level == 2 && line.begins ? isCalled(line.name, "VTIMEZONE") : inZone;
        if (line.level == 1 || inZone) {
            found.heads[line.calendar] += line.text;
            found.heads[line.calendar] += "\r\n";
        }
    }
    found.error = walker.error().isEmpty() ? walker.unclosed() : walker.error();
    return found;
}

void readEach(const TextLines::Source& source, const std::function<bool(size_t calendar, const QByteArray& part)>& take)
{
    Walker walker(source);
    Line line;
    QByteArray part;
    bool inZone = false;
    while (walker.next(line)) {
        if (line.level < 2) {
            continue;
        }
        if (line.level == 2 && line.begins) {
            inZone = isCalled(line.name, "VTIMEZONE");
            part.clear();
        }
        if (inZone) {
            continue;
        }
        part += line.text;
        part += "\r\n";
        if (line.level == 2 && line.ends && !take(line.calendar, part)) {
            return;
        }
    }
}

} // namespace CalendarText
