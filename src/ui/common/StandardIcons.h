#pragma once

#include <QIcon>
#include <QStyle>

// The application style's standard icon WHICH, read once: the style decodes its image files at every
// call, which made up much of the time a record window took to open.
QIcon standardIcon(QStyle::StandardPixmap which);
