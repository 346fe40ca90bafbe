#pragma once

#include <QDateTime>
#include <QFrame>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;

// A square tile that tells a tap from a long press: held for half a second it is a long press
// (at once, while still held), released earlier a tap. Each press acts only while it is on;
// while a long press is being held the tile fills up to show how far it has come.
class PressTile : public QFrame
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds longPressDelay{500};

    explicit PressTile(Clock &clock, QWidget *parent = nullptr);
    ~PressTile() override;

    void setPresses(bool tapActs, bool longPressActs);
    [[nodiscard]] bool tapActs() const { return m_tapActs; }
    [[nodiscard]] bool longPressActs() const { return m_longPressActs; }
    // How far the long press being held has come, from 0 to 1; 0 while none is held.
    [[nodiscard]] qreal holdProgress() const;

Q_SIGNALS:
    void tapped();
    void longPressed();

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void holdReached();
    void stopHolding();
    // The press ends without acting.
    void endPress();

    Clock &m_clock;
    std::unique_ptr<ClockTimer> m_holdTimer;
    // Redraws the progress while a long press is held.
    std::unique_ptr<ClockTimer> m_holdFrames;
    QDateTime m_holdStart;
    bool m_holding = false;
    bool m_tapActs = false;
    bool m_longPressActs = false;
    bool m_pressed = false;
};
