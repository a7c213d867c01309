#pragma once

#include "ui/common/RecordWindow.h"

// Clip notes: named free-text notes with a description and an icon.
class TNoteBook1 : public RecordWindow
{
    Q_OBJECT

public:
    explicit TNoteBook1(Frame& frame, QWidget* parent = nullptr);

protected:
    void FormShow() override;
    QString openingKey() const override;
    void onKeyTextChanged() override;

private:
    bool m_opening = false;
};
