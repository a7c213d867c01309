#pragma once

#include "ui/common/RecordWindow.h"

// Address types: the short names by which addresses are grouped.
class TAddrType1 : public RecordWindow
{
    Q_OBJECT

public:
    explicit TAddrType1(Frame& frame, QWidget* parent = nullptr);
};
