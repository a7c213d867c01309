#pragma once

#include "ui/common/RecordWindow.h"

// Address book maintenance: names, describes, gives icons to and deletes address books.
class TBookMain1 : public RecordWindow
{
    Q_OBJECT

public:
    explicit TBookMain1(Frame& frame, QWidget* parent = nullptr);
};
