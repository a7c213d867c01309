#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The login dialog: asks for the password of a protected database file.
class TDBLogin1 : public QDialog
{
    Q_OBJECT

public:
    explicit TDBLogin1(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void OKBtn1Click();
    void CancelBtnClick();

private:
    QLineEdit* m_password;
    QLineEdit* m_userId;
};
