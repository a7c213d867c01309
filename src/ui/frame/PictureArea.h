#pragma once

#include <QMdiArea>
#include <QPixmap>

// The main window's client area: the child windows, and behind them the main picture while no child
// window is open.
class PictureArea : public QMdiArea
{
    Q_OBJECT

public:
    explicit PictureArea(QWidget* parent = nullptr);

    void setPicture(const QPixmap& picture); // a null pixmap hides the picture
    bool showsPicture() const { return !m_picture.isNull() && m_pictureWanted && subWindowList().isEmpty(); }
    void setPictureWanted(bool wanted);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
    bool m_pictureWanted = false;
};
