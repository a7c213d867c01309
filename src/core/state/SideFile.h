#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The small side files beside the database: Windows-1252 text, one value a line, every line ended by
// CR LF, always rewritten whole. A file holding a character the code page lacks is written as UTF-8
// behind a byte-order mark instead, which tells the reader so.

// Reads a side file the way the organiser has always read it: whole text lines, and integers that skip
// blanks, tabs and line ends before them and ignore the rest of their line.
class SideFileReader
{
public:
    // Returns no reader when the file is missing or cannot be read.
    static std::optional<SideFileReader> open(const QString& path);

    explicit SideFileReader(const QString& text);

    // The next line without its line end; empty at the end of the file.
    QString readLine();

    // Whether every character has been read: a last line without a line end still counts as a line.
    bool atEnd() const { return m_pos >= m_text.size(); }

    // The next integer; 0 at the end of the file, no value when the characters taken are not a number.
    std::optional<int> readInteger();

private:
    void skipRestOfLine();

    QString m_text;
    qsizetype m_pos = 0;
};

// Writes the lines, each ended by CR LF, in Windows-1252 when every character fits and otherwise as UTF-8
// with a byte-order mark, all or nothing: a failed write leaves the previous file as it was. Returns an
// error text, empty on success.
QString writeSideFile(const QString& path, const QStringList& lines);
