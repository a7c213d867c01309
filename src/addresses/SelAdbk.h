#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class TAddrBook1;

// Chooses the current address book from the books listed by name with their tree icons.
class TSelAdbk1 : public QDialog
{
    Q_OBJECT

public:
    explicit TSelAdbk1(TAddrBook1* mainWindow);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void ListView1Click();
    void OKBtn1Click();
    void CancelBtnClick();

private:
    void fillBooks();

    TAddrBook1* m_main;
    QLabel* m_heading;
    QListWidget* m_books;
};
