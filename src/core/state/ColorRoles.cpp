/*
 * Holds the colour roles in Colors.Ini, one integer per line in the fixed order of inFileOrder,
 * which both loading and saving use so that the nth line always lands in the same field. Defaults
 * mix fixed colours with desktop-colour values, and colorFromValue turns either kind into a QColor
 * when painting, so desktop-named roles follow the current palette.
 */
#include "core/state/ColorRoles.h"

#include "core/state/SideFile.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>
#include <utility>

namespace {

const QString kColorsFile = QStringLiteral("Colors.Ini");

// An index outside the listed desktop colours, 0 for example, falls back to QPalette::Window.
QPalette::ColorRole paletteRoleFor(quint8 index)
{
    switch (static_cast<DesktopColor>(index)) {
    case DesktopColor::ActiveCaption:
        return QPalette::Highlight;
    case DesktopColor::InactiveCaption:
        return QPalette::Mid;
    case DesktopColor::WindowBackground:
        return QPalette::Base;
    case DesktopColor::WindowText:
        return QPalette::WindowText;
    case DesktopColor::Light3D:
        return QPalette::Midlight;
    }
    return QPalette::Window;
}

// The roles in Colors.Ini order, as pointers into ROLES (const or not).
template <typename Roles> auto inFileOrder(Roles& roles)
{
    // A template so that one list of members serves LoadColors with writable pointers and
    // SaveColors with const ones.
    return std::array{&roles.MainColorStart,    &roles.MainColorEnd,    &roles.MainTextColor,
                      &roles.ToolbarColorStart, &roles.ToolbarColorEnd, &roles.ToolbarTextColor,
                      &roles.ListColor,         &roles.ListTextColor,   &roles.EntryColor,
                      &roles.EntryTextColor,    &roles.DisplayColor,    &roles.DisplayTextColor,
                      &roles.WindowColorStart,  &roles.WindowColorEnd,  &roles.WindowTextColor,
                      &roles.TipsColorStart,    &roles.TipsColorEnd,    &roles.TipsTextColor,
                      &roles.ButtonColorStart,  &roles.ButtonColorEnd,  &roles.ButtonTextColor};
}
// Compilation fails when the array's length differs from ColorRoles::Count.
static_assert(std::tuple_size_v<decltype(inFileOrder(std::declval<ColorRoles&>()))> == ColorRoles::Count);

} // namespace

// Roles given as desktopColorValue stay references to the desktop and are resolved only by
// colorFromValue, so they follow the palette current at that time.
ColorRoles defaultColors()
{
    constexpr qint32 silver = 0xC0C0C0;
    constexpr qint32 grey = 0x808080;
    constexpr qint32 white = 0xFFFFFF;
    constexpr qint32 black = 0;
    constexpr qint32 olive = 0x008080;
    constexpr qint32 navy = 0x800000;
    const qint32 windowText = desktopColorValue(DesktopColor::WindowText);
    return ColorRoles{
        .MainColorStart = desktopColorValue(DesktopColor::InactiveCaption),
        .MainColorEnd = desktopColorValue(DesktopColor::ActiveCaption),
        .MainTextColor = windowText,
        .ToolbarColorStart = desktopColorValue(DesktopColor::Light3D),
        .ToolbarColorEnd = silver,
        .ToolbarTextColor = windowText,
        .ListColor = silver,
        .ListTextColor = black,
        .EntryColor = white,
        .EntryTextColor = black,
        .DisplayColor = white,
        .DisplayTextColor = black,
        .WindowColorStart = desktopColorValue(DesktopColor::WindowBackground),
        .WindowColorEnd = grey,
        .WindowTextColor = windowText,
        .TipsColorStart = olive,
        .TipsColorEnd = grey,
        .TipsTextColor = navy,
        .ButtonColorStart = grey,
        .ButtonColorEnd = white,
        .ButtonTextColor = navy,
    };
}

void LoadColors(const QString& programFolder, ColorRoles& roles)
{
    auto reader = SideFileReader::open(programFolder + u'/' + kColorsFile);
    if (!reader) {
        return;
    }
    // Reading is positional: the nth integer in the file goes to the nth pointer.
    for (qint32* role : inFileOrder(roles)) {
        const std::optional<int> value = reader->readInteger();
        if (!value) {
            return;
        }
        *role = *value;
    }
}

QString SaveColors(const QString& programFolder, const ColorRoles& roles)
{
    QStringList lines;
    // Written in the same order LoadColors reads, so a saved file reads back into the same fields.
    for (const qint32* value : inFileOrder(roles)) {
        lines << QString::number(*value);
    }
    return writeSideFile(programFolder + u'/' + kColorsFile, lines);
}

QColor colorFromValue(qint32 value)
{
    const auto bits = static_cast<quint32>(value);
    // Example: 0xFF000005 names desktop colour 5, WindowBackground, and gives the active Base
    // colour; 0x00332211 gives red 0x11, green 0x22, blue 0x33.
    if ((bits >> 24) == 0xFF) {
        return QGuiApplication::palette().color(QPalette::Active, paletteRoleFor(bits & 0xFF));
    }
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}
