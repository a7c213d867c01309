#pragma once

#include "ui/common/RecordWindow.h"

// Schedules: the named calendars whose entries the planner shows.
class TSchdMain1 : public RecordWindow
{
    Q_OBJECT

public:
    explicit TSchdMain1(Frame& frame, QWidget* parent = nullptr);
};
