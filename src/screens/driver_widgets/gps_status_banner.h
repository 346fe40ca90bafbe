#pragma once

#include "core/driver/gps_status_banner_text.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class Clock;
class ClockTimer;
class QFrame;
class QLabel;

// The short notice over the whole window that says whether position tracking runs: a centred
// card over a dimmed background that a click does not dismiss. It closes by itself after 2.8 s,
// and at once when the screen that showed it is gone.
class GpsStatusBanner final : public QWidget
{
    Q_OBJECT

public:
    GpsStatusBanner(QWidget *screen, const GpsStatusBannerText &text, Clock &clock);
    ~GpsStatusBanner() override;

    [[nodiscard]] QFrame *card() const { return m_card; }
    [[nodiscard]] QLabel *title() const { return m_title; }
    [[nodiscard]] QLabel *explanation() const { return m_explanation; }

Q_SIGNALS:
    // The banner was closed and is about to go.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void dismiss();

    QPointer<QWidget> m_screen;
    std::unique_ptr<ClockTimer> m_timer;
    QFrame *m_card;
    QLabel *m_title;
    QLabel *m_explanation;
};

// Shows the banner of tracking on or off over the screen's window; nothing (null) when the screen
// is already gone.
GpsStatusBanner *showGpsStatusBanner(QWidget *screen, bool on, Clock &clock);
