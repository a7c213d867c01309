#pragma once

#include <QDialog>

class Frame;
class QLabel;
class QLineEdit;

// Asks for a text to search for and hands it over in SearchText.
class TTextSrch1 : public QDialog
{
    Q_OBJECT

public:
    explicit TTextSrch1(Frame& frame, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void OKBtn1Click();
    void CancelBtnClick();

private:
    Frame& m_frame;
    QLabel* m_prompt;
    QLineEdit* m_text;
};
