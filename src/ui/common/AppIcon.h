#pragma once

#include <QIcon>

// The organiser's own icon, at every size from 16 to 256 pixels, for its windows and dialogs.
QIcon applicationIcon();
