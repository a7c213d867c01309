#pragma once

#include "ui/common/RecordWindow.h"

class QLabel;
class QTabBar;

// Names and addresses: the people of one address book, found by letter tabs and by last name.
class TAddress1 : public RecordWindow
{
    Q_OBJECT

public:
    explicit TAddress1(Frame& frame, QWidget* parent = nullptr);

    QString book() const { return m_book; }
    bool showsPicture() const;
    // Reads the book again after an address moved into it or out of it (see Address.cpp).
    void readBookAgain();

public slots:
    void TEditBtnClick() override;
    void TPictureBtnClick();
    void MoveToBookClick();

protected:
    void FormShow() override;
    QString rowFilter() const override;
    void onNewRecord() override;
    void onBeforePost() override;
    bool search(const QString& text) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void TabSet1Change(int tab);
    void showRecordPicture();

private:
    void positionAtOpening(const QString& lastName, const QString& firstName);
    void fillTypes();
    void DBEditIDChange();
    void DBEdit2Change();
    void Image1DblClick();
    QString fieldText(const char* name) const;

    QString m_book;
    QTabBar* m_tabs;
    QLabel* m_picture;
    bool m_opening = false;
};
