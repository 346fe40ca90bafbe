#pragma once

#include "core/platform/notices.h"

#include <QLabel>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;

// A short notice at the bottom of the window that goes away by itself.
class SnackBar final : public QLabel
{
    Q_OBJECT

public:
    SnackBar(Clock &clock, QWidget *window);
    ~SnackBar() override;

    void showNotice(const QString &text, std::chrono::milliseconds duration,
                    NoticeTone tone = NoticeTone::plain);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();

    std::unique_ptr<ClockTimer> m_timer;
};
