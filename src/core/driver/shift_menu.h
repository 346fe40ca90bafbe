#pragma once

#include <QList>
#include <QString>

// The menu of the shift tile: what the driver may do with the shift now.
namespace ShiftMenu {

struct Entry
{
    QString label{}; // in the user's language
    QString value{}; // "start", "finish", "pause_start" or "pause_end"
    bool accent = false; // drawn in the red of a close

    friend bool operator==(const Entry &, const Entry &) = default;
};

// A closed shift opens; an open one starts or ends a break, or closes.
[[nodiscard]] QList<Entry> entries(bool shiftOpen, bool breakRunning);

} // namespace ShiftMenu
