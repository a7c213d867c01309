#pragma once

#include <QDialog>

#include <array>

enum class MailSecurity;
class ColorBox;
class MaskedUrlEdit;
class QCheckBox;
class QComboBox;
class QLineEdit;
class Frame;
class QTabWidget;
class SyncAccountPage;

// The colours and options dialog: the 21 colours, the start-up options, the e-mail addresses and the mail
// servers, and the sync account.
class TSetConf1 : public QDialog
{
    Q_OBJECT

public:
    // FRAME shows the main picture and the help; MAIN_WINDOW is the dialog's parent.
    TSetConf1(Frame& frame, QWidget* mainWindow);

signals:
    // OK changed the colours in the application state: whoever shows them styles itself again.
    void colorsChanged();
    // The Sync page asked for the window of File > Synchronise...
    void syncWindowAsked();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private slots:
    void OKBtnClick();
    void HelpBtnClick();
    void Text3DblClick();
    void CaFileBtnClick();

private:
    QWidget* makeColorsTab();
    QWidget* makeOptionsTab();
    QWidget* makeEMailTab();
    QLineEdit* addField(const char* name, const QString& hint);
    QCheckBox* addCheck(const char* name, const QString& caption, const QString& hint = {});
    QComboBox* addSecurityBox(const char* name, MaskedUrlEdit* url);
    void showSecurity(QComboBox* box, const QString& url, MailSecurity security);
    void warnOfClearText(const MaskedUrlEdit* url, const QComboBox* box);
    bool saveMailServers();
    bool syncPageFine(const QString& problem);

    Frame& m_frame;
    QTabWidget* m_tabs;
    std::array<ColorBox*, 21> m_boxes{}; // in Colors.Ini order
    QCheckBox* m_bold;
    QCheckBox* m_grid;
    QLineEdit* m_startBook;
    QLineEdit* m_startSchedule;
    QLineEdit* m_picture;
    QCheckBox* m_showSource;
    QCheckBox* m_maximize;
    QCheckBox* m_tips;
    QLineEdit* m_from;
    std::array<QLineEdit*, 10> m_to{};
    MaskedUrlEdit* m_storeUrl;
    MaskedUrlEdit* m_transportUrl;
    QComboBox* m_storeSecurity;
    QComboBox* m_transportSecurity;
    QLineEdit* m_caFile;
    SyncAccountPage* m_sync;
};
