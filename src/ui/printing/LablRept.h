#pragma once

#include <QDialog>

#include <array>

class Frame;
class QLineEdit;

// Sets up the grid mailing labels are printed in: columns, rows and the shifts between them, kept in
// LablSet.Ini for the label printer.
class TLablRept1 : public QDialog
{
    Q_OBJECT

public:
    // MAIN_WINDOW is the dialog's parent, FRAME what it asks for help.
    TLablRept1(QWidget* mainWindow, Frame* frame);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();

private:
    QString layoutFile() const;
    QStringList fieldTexts() const;
    void refuse(int field, const QString& message);

    Frame* m_main;
    std::array<QLineEdit*, 4> m_fields;
};
