#pragma once

#include <QStringList>
#include <QWidget>

class Frame;
class QComboBox;
class QLineEdit;
class QListWidget;

// The quick e-mail address list: named addresses kept in MailAddr.MLS beside the program, handed one at a
// time to the e-mail window's To box. Closing hides it; it lives as long as the program.
class TMailAddr1 : public QWidget
{
    Q_OBJECT

public:
    // TO_BOX: the e-mail window's To box (an editable QComboBox), whose text and drop-down list the
    // window fills.
    explicit TMailAddr1(Frame& frame, QComboBox* toBox, QWidget* parent = nullptr);

    // Shows the window with its name and address boxes set (the e-mail window's Add button).
    void showWith(const QString& name, const QString& address);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void OKBtn1Click();
    void SelectBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();
    void ListBox1Click();
    void ListBox1DblClick();
    void ListBox1KeyDown();

private:
    QString listFilePath() const;
    QStringList listedEntries() const;
    void LoadEMailList();
    void SaveEMailList();
    // Appends ADDRESS to the To box's text, after a ";" unless that text is blank.
    void appendToAddress(const QString& address);

    Frame& m_frame;
    QComboBox* m_toBox;
    QLineEdit* m_name;
    QLineEdit* m_address;
    QListWidget* m_list;
};
