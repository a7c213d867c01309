#pragma once

#include "core/storage/ProgramTables.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

// The login dialog: asks for the password of a protected database file.
class TDBLogin1 : public QDialog
{
    Q_OBJECT

public:
    explicit TDBLogin1(QWidget* parent = nullptr);

    // Shows LOGIN in the boxes at the next showing.
    void setShown(const Login& login) { m_shown = login; }
    // What OK gave: the user "Admin" and the password typed.
    Login given() const { return m_given; }

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void OKBtn1Click();
    void CancelBtnClick();

private:
    Login m_shown;
    Login m_given;
    QLineEdit* m_password;
    QLineEdit* m_userId;
};
