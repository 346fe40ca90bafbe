#include "shift_buffer.h"

void ShiftBuffer::add(const GateCrossingEvent &event)
{
    m_events.append(event);
}

void ShiftBuffer::restore(const QList<GateCrossingEvent> &events)
{
    m_events = events;
}

void ShiftBuffer::wipe()
{
    m_events.clear();
}
