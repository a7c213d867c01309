#pragma once

#include <QWidget>

class QLabel;

// The picture viewer: the picture of the address last clicked, at the size of the window.
class TAddrPict1 : public QWidget
{
    Q_OBJECT

public:
    explicit TAddrPict1(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormShow();

    QLabel* m_image;
    QString m_served; // the request (file and caption) last loaded or reported, so that it is served once
};
