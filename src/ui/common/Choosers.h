#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QWidget;

// The file, colour and font choosers, each one call, so that a test can queue what the user chooses.
namespace Choosers {

// FILTER is written "Name|*.a;*.b|Other|*.c"; an empty text means the user cancelled.
QString openFile(QWidget* parent, const QString& caption, const QString& filter, const QString& defaultSuffix = {});
QString saveFile(QWidget* parent, const QString& caption, const QString& filter, const QString& defaultSuffix = {});
std::optional<QColor> color(QWidget* parent, const QColor& initial);
std::optional<QFont> font(QWidget* parent, const QFont& initial);

// The picture files the program can show (JPEG, bitmaps, icons and PNG), for every picture and icon chooser.
QString pictureFilter();

// "Name|*.a;*.b" as Qt writes it: "Name (*.a *.b)".
QString qtFilter(const QString& filter);

// For tests: from now on no chooser appears; each call takes the next queued choice (a cancel when none
// is left), and the filters asked for are kept.
void script();
void queueFile(const QString& path);
void queueColor(const std::optional<QColor>& color);
void queueFont(const std::optional<QFont>& font);
QStringList filtersAsked();

} // namespace Choosers
