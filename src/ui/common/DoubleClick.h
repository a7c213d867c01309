#pragma once

#include <functional>

class QWidget;

// Runs ACTION whenever WIDGET is double-clicked, for widgets that have no signal of their own for it.
void onDoubleClick(QWidget* widget, std::function<void()> action);
