#pragma once

#include <QFrame>

// A card that opens what it stands for when clicked: a left press released over it is a tap.
// The buttons on the card keep their own clicks.
class TapCard : public QFrame
{
    Q_OBJECT

public:
    explicit TapCard(QWidget *parent = nullptr);

Q_SIGNALS:
    void tapped();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_pressed = false;
};
