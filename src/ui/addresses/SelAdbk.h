#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class Frame;

// Chooses the current address book from the books listed by name with their tree icons.
class TSelAdbk1 : public QDialog
{
    Q_OBJECT

public:
    // FRAME is what the dialog asks for the books, their icons and the current book; MAIN_WINDOW its parent.
    TSelAdbk1(Frame& frame, QWidget* mainWindow);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void ListView1Click();
    void OKBtn1Click();
    void CancelBtnClick();

private:
    void fillBooks();

    Frame& m_main;
    QLabel* m_heading;
    QListWidget* m_books;
};
