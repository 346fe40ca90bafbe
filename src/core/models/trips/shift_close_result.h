#pragma once

#include "shift_report.h"

#include <QString>

#include <optional>

// What closing a shift answers to the driver screen.
struct ShiftCloseResult
{
    bool ok = false; // the report was sent and the local shift data cleared
    int count = 0; // gate crossings in the report; 0 when nothing was closed
    QString message{}; // for the driver, in Ukrainian
    std::optional<ShiftReport> report{}; // the sent report; present only when ok

    [[nodiscard]] static ShiftCloseResult sent(const ShiftReport &report, const QString &message)
    {
        return {
            .ok = true, .count = int(report.events.size()), .message = message, .report = report};
    }
    // Nothing was sent: no shift was running, a report was already on its way, or the send
    // failed and the crossings stay stored locally.
    [[nodiscard]] static ShiftCloseResult notSent(int count, const QString &message)
    {
        return {.ok = false, .count = count, .message = message, .report = std::nullopt};
    }

    friend bool operator==(const ShiftCloseResult &, const ShiftCloseResult &) = default;
};
