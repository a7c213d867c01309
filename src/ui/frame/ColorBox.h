#pragma once

#include <QFrame>

// A small box whose background shows one colour role; a double-click lets the user choose another.
class ColorBox : public QFrame
{
    Q_OBJECT

public:
    explicit ColorBox(const QString& name, QWidget* parent = nullptr);

    qint32 value() const { return m_value; }
    void setValue(qint32 value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    qint32 m_value = 0;
};
