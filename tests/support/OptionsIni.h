#pragma once

#include <QByteArray>
#include <QRect>

// Options.INI with the main window's saved left, top, height and width on lines 5 to 8 and the help window's
// on lines 9 to 12; child windows open in their own size (line 26 FALSE).
inline QByteArray optionsWith(const QRect& main, const QRect& help)
{
    QByteArray text = "\r\n\r\n\r\n\r\n";
    for (int value :
         {main.left(), main.top(), main.height(), main.width(), help.left(), help.top(), help.height(), help.width()}) {
        text += QByteArray::number(value) + "\r\n";
    }
    for (int line = 13; line <= 25; ++line) {
        text += "\r\n";
    }
    return text + "FALSE\r\nFALSE\r\n";
}
