#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// The lines of a text handed over in pieces (a file read a block at a time), each given as a view into the bytes
// held, so that a large file is never held whole. Lines end in CR LF, LF or CR alone. Once a line is given, the
// first byte of the line after it is held too, so that a reader can tell a folded line without reading on.
class TextLines
{
public:
    // Gives the next piece of the text; empty at its end.
    using Source = std::function<QByteArray()>;
    // Called before the bytes held move, so that a reader can copy what it still needs of views it was given.
    using BeforeMove = std::function<void()>;

    TextLines(Source source, qsizetype maxLineBytes, BeforeMove beforeMove = {});

    // The next line without its end; false at the end of the text, or when a line is longer than the limit
    // (tooLong() then says so). LINE lasts until the next call.
    bool next(QByteArrayView& line);
    // The number of the line given last, from 1.
    int number() const { return m_number; }
    bool tooLong() const { return m_tooLong; }
    // Whether another line follows the one given last, and whether it begins with a blank (continues it).
    bool atEnd() const { return m_at >= m_bytes.size(); }
    bool atFold() const { return !atEnd() && (m_bytes[m_at] == ' ' || m_bytes[m_at] == '\t'); }

private:
    bool take(QByteArrayView& line, qsizetype end, qsizetype after);
    void fill();

    Source m_source;
    qsizetype m_maxLineBytes;
    BeforeMove m_beforeMove;
    QByteArray m_bytes; // what is read and not yet given, from m_at
    qsizetype m_at = 0;
    qsizetype m_scanned = 0; // where the search for the line's end goes on after a piece is added
    bool m_ended = false;    // the source has given everything
    bool m_tooLong = false;
    int m_number = 0;
};
