#pragma once

#include "ui/common/RecordWindow.h"

// Personal information: the user's own address, contacts, medical and insurance details.
class TQorvinelm1 : public RecordWindow
{
    Q_OBJECT

public:
    explicit TQorvinelm1(Frame& frame, QWidget* parent = nullptr);

protected:
    void FormShow() override;
};
