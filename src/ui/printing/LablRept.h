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
    // FRAME is what the dialog asks for help; MAIN_WINDOW is its parent.
    TLablRept1(Frame& frame, QWidget* mainWindow);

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

    Frame& m_frame;
    std::array<QLineEdit*, 4> m_fields;
};
