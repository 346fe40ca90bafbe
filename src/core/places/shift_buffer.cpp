/*
 * Keeps crossings in the order they were added, so only the tail is looked at when an entry is
 * taken back.
 */
#include "shift_buffer.h"

void ShiftBuffer::add(const GateCrossingEvent &event)
{
    m_events.append(event);
}

void ShiftBuffer::restore(const QList<GateCrossingEvent> &events)
{
    m_events = events;
}

bool ShiftBuffer::dropLastEntry()
{
    if (m_events.isEmpty() || m_events.last().type != GateEventType::entry)
        return false;
    m_events.removeLast();
    return true;
}

void ShiftBuffer::wipe()
{
    m_events.clear();
}
