#pragma once

#include <QTextBrowser>
#include <QWidget>

class Frame;
class QComboBox;
class QListWidget;
class QToolButton;

// The help pages as the help window shows them: local files found without regard to letter case, and
// a plain notice for a page that is not there.
class HelpBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit HelpBrowser(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

// The help window: the help pages with Back, Forward, Home and a panel of topics.
class TMDIChild9 : public QWidget
{
    Q_OBJECT

public:
    explicit TMDIChild9(Frame& frame, QWidget* parent = nullptr);

    QString shownPage() const { return m_shown; }
    HelpBrowser* browser() const { return m_browser; }
    // A Help button asked for a page: the next activation shows it, even when it was asked for before.
    void pageAskedFor() { m_served.clear(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private slots:
    void BackBtnClick();
    void ForwardBtnClick();
    void HomeBtnClick();
    void FindBtnClick();
    void ComboBox1Change(const QString& text);
    void ListBox1DblClick();
    void WebBrowser1NavigateComplete(const QUrl& address);

private:
    void navigate(const QString& page);
    void showAgain();
    void showTitle();

    Frame& m_frame;
    HelpBrowser* m_browser;
    QWidget* m_panel;
    QListWidget* m_topics;
    QComboBox* m_index;
    QToolButton* m_find;
    QString m_shown;
    QString m_served; // the page asked for that was shown last; links followed since then do not change it
};
