#include "ui/common/MaskedUrlEdit.h"

#include <algorithm>

namespace {

constexpr QChar kBullet(0x2022);

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Where the authority of URL ("name:password@host:port") begins and ends; none without "://".
std::pair<qsizetype, qsizetype> authorityOf(const QString& url)
{
    const qsizetype scheme = url.indexOf(u"://");
    if (scheme < 0) {
        return {-1, -1};
    }
    const qsizetype start = scheme + 3;
    qsizetype end = url.size();
    for (const QChar stop : {u'/', u'?', u'#'}) {
        const qsizetype found = url.indexOf(stop, start);
        end = found < 0 ? end : std::min(end, found);
    }
    return {start, end};
}

} // namespace

MaskedUrlEdit::MaskedUrlEdit(QWidget* parent)
    : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, &MaskedUrlEdit::edited);
    connect(this, &QLineEdit::cursorPositionChanged, this, &MaskedUrlEdit::rememberCursor);
    connect(this, &QLineEdit::selectionChanged, this, &MaskedUrlEdit::rememberCursor);
    // A text set from outside, as setText() or clear() do, is the new URL.
    connect(this, &QLineEdit::textChanged, this, [this] {
        if (QLineEdit::text() != m_shown) {
            setUrl(QLineEdit::text());
        }
    });
}

void MaskedUrlEdit::setUrl(const QString& url)
{
    m_url = url;
    showMasked(static_cast<int>(url.size()));
}

QString MaskedUrlEdit::masked(const QString& url, bool editing)
{
    const auto [start, end] = authorityOf(url);
    if (start < 0) {
        return url;
    }
    const QStringView authority = QStringView(url).mid(start, end - start);
    const qsizetype at = authority.lastIndexOf(u'@');
    qsizetype colon = -1;
    qsizetype passwordEnd = authority.size();
    if (at >= 0) {
        colon = authority.left(at).indexOf(u':');
        passwordEnd = at;
    } else if (!authority.startsWith(u'[')) { // an IPv6 address in brackets is a host
        colon = authority.indexOf(u':');
        if (colon >= 0 && !editing && allDigits(authority.mid(colon + 1))) {
            return url; // a port
        }
    }
    QString shown = url;
    for (qsizetype index = colon < 0 ? passwordEnd : colon + 1; index < passwordEnd; ++index) {
        shown[start + index] = kBullet;
    }
    return shown;
}

void MaskedUrlEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    remask();
}

void MaskedUrlEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    remask();
}

// Entering or leaving the field hides or shows a port; otherwise what is shown and selected stays.
void MaskedUrlEdit::remask()
{
    if (masked(m_url, hasFocus()) != m_shown) {
        showMasked(cursorPosition());
    }
}

// Only the cursor of the text as shown counts: during an edit the signals may come before the text is settled.
void MaskedUrlEdit::rememberCursor()
{
    if (QLineEdit::text() == m_shown) {
        m_cursor = cursorPosition();
        m_selection = selectionStart();
    }
}

// Every edit of a line field replaces one stretch of its text: the selection, or what lies between the cursor
// before and after. Bullets and the letters they hide have the same places, so that stretch, taken from the
// text shown, is the edit of the true URL. An edit that is no such stretch is undone.
void MaskedUrlEdit::edited(const QString& shown)
{
    const qsizetype after = cursorPosition();
    const qsizetype start = m_selection >= 0 ? m_selection : std::min<qsizetype>(m_cursor, after);
    const qsizetype end = m_shown.size() - (shown.size() - after);
    const bool oneStretch = start <= after && start <= end && end <= m_shown.size() &&
                            QStringView(m_shown).left(start) == QStringView(shown).left(start) &&
                            QStringView(m_shown).mid(end) == QStringView(shown).mid(after);
    if (!oneStretch) {
        showMasked(m_cursor);
        return;
    }
    const QString before = m_url;
    m_url = m_url.left(start) + shown.mid(start, after - start) + m_url.mid(end);
    showMasked(static_cast<int>(after));
    emit urlEdited(before);
}

// Setting the text also clears the field's undo history, which holds bullets instead of letters.
void MaskedUrlEdit::showMasked(int cursor)
{
    m_shown = masked(m_url, hasFocus());
    setText(m_shown);
    setCursorPosition(cursor);
}
