#pragma once

class QMenu;

// A child window of the main window that brings its own "&Edit" menu: while it is active that menu
// takes the place of the main window's.
class HasEditMenu
{
public:
    virtual ~HasEditMenu() = default;
    virtual QMenu* editMenu() const = 0;
};
