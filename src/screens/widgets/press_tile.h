#pragma once

#include <QFrame>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;

// A square tile that tells a tap from a long press: held for half a second it is a long press
// (at once, while still held), released earlier a tap. Each press acts only while it is on.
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

Q_SIGNALS:
    void tapped();
    void longPressed();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void holdReached();

    std::unique_ptr<ClockTimer> m_holdTimer;
    bool m_tapActs = false;
    bool m_longPressActs = false;
    bool m_pressed = false;
};
