#pragma once

class QWidget;

// InitColors: paints a window of the organiser from the colour roles of TGlobals and makes its text
// bold or regular by the bold-type option. Every window calls it when it is shown.
namespace ColorScheme {

enum class Surface {
    MainWindow,   // the frame: its pager, menus and toolbar
    RecordWindow, // record windows and dialogs
};

void InitColors(QWidget* window, Surface surface);

// The property that marks a label painted as a search label (main colours) in a record window.
inline constexpr char kSearchLabelProperty[] = "searchLabel";

} // namespace ColorScheme
