#pragma once

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;

// The buttons at the foot of the organiser's dialogs: named for tests, with their hints, right-aligned.
QPushButton* dialogButton(const char* name, const QString& caption, const QString& hint);
QHBoxLayout* dialogButtonRow(std::initializer_list<QPushButton*> buttons);
