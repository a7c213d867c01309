#pragma once

#include "ui/common/RecordWindow.h"

class QDateEdit;

// Form letter maintenance: the letters with their greeting, body, closing, signature and return address.
class TFrmLetr1 : public RecordWindow
{
    Q_OBJECT

public:
    explicit TFrmLetr1(Frame& frame, QWidget* parent = nullptr);

public slots:
    // A new letter starts with the return address of the first personal record.
    void TAddBtnClick() override;

protected:
    void FormShow() override;
    // Cut, Copy and Paste always act on the letter's body.
    QWidget* clipboardTarget() const override;

private:
    void seedFirstLetter();
    void fillList(const char* name, const QStringList& items);

    QDateEdit* m_date;
};
