#pragma once

#include <QColor>
#include <QString>

// The 21 colour roles that paint the organiser's surfaces, in the order Colors.Ini stores them.
// A role value holds red in the lowest byte, then green, then blue; a value whose top byte is 0xFF
// names a desktop colour by the index in its lowest byte.
struct ColorRoles
{
    qint32 MainColorStart;
    qint32 MainColorEnd;
    qint32 MainTextColor;
    qint32 ToolbarColorStart;
    qint32 ToolbarColorEnd;
    qint32 ToolbarTextColor;
    qint32 ListColor;
    qint32 ListTextColor;
    qint32 EntryColor;
    qint32 EntryTextColor;
    qint32 DisplayColor;
    qint32 DisplayTextColor;
    qint32 WindowColorStart;
    qint32 WindowColorEnd;
    qint32 WindowTextColor;
    qint32 TipsColorStart;
    qint32 TipsColorEnd;
    qint32 TipsTextColor;
    qint32 ButtonColorStart;
    qint32 ButtonColorEnd;
    qint32 ButtonTextColor;

    static constexpr int Count = 21;
};

// The desktop colours the roles name by index.
enum class DesktopColor : quint8 {
    ActiveCaption = 2,
    InactiveCaption = 3,
    WindowBackground = 5,
    WindowText = 8,
    Light3D = 22,
};

constexpr qint32 desktopColorValue(DesktopColor color)
{
    return static_cast<qint32>(0xFF000000u | static_cast<quint32>(color));
}

// SetDefaultColors.
ColorRoles defaultColors();

// LoadColors: reads FOLDER/Colors.Ini into the roles. A missing file or a line that is not a number
// ends the reading; roles read so far keep their new values, the others keep theirs.
void LoadColors(const QString& programFolder, ColorRoles& roles);

// SaveColors: writes the 21 lines of FOLDER/Colors.Ini. Returns an error text, empty on success.
QString SaveColors(const QString& programFolder, const ColorRoles& roles);

// The colour a role value stands for on this desktop.
QColor colorFromValue(qint32 value);
