#pragma once

#include "core/models/gates/gate_crossing_event.h"

#include <QList>

// The gate crossings the geofence engine confirmed during the current shift, oldest first; the
// shift report is made of them.
class ShiftBuffer
{
public:
    void add(const GateCrossingEvent &event);
    // A copy: later changes of the buffer do not show in it.
    [[nodiscard]] QList<GateCrossingEvent> events() const { return m_events; }
    void restore(const QList<GateCrossingEvent> &events);
    // Takes the newest event out when it is an entry; false when it is not, or there is none.
    bool dropLastEntry();
    void wipe();

private:
    QList<GateCrossingEvent> m_events;
};
