#pragma once

#include <QString>

#include <chrono>

// The short full-screen notice that tells the driver whether position tracking runs: shown after
// a shift is started (on) and after it is closed (off), for 2.8 s.
struct GpsStatusBannerText
{
    static constexpr std::chrono::milliseconds shownFor{2800};

    bool on = false;
    QString title{};
    QString explanation{};

    [[nodiscard]] static GpsStatusBannerText forTracking(bool on);
};
