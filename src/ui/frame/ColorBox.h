#pragma once

#include <QFrame>

// A small box whose background shows one colour role. A click, a double-click, or Space or Enter while it
// has the focus lets the user choose another colour.
class ColorBox : public QFrame
{
    Q_OBJECT

public:
    explicit ColorBox(const QString& name, QWidget* parent = nullptr);

    qint32 value() const { return m_value; }
    void setValue(qint32 value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void chooseColor();

    qint32 m_value = 0;
    bool m_doubleClicked = false;
};
