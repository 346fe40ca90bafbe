/*
 * Turns the driver screen's entries into journal rows and passes them to the sender. Holding and
 * writing share one stamping step, so both fill a row in the same way. The id that a hold returns
 * comes back in the entry's heldId, which ties the final write to the held row.
 */
#include "driver_event_log.h"

#include "services/backend/event_log_backend.h"
#include "services/backend/write_result.h"

DriverEventLog::DriverEventLog(EventLogBackend &sender, StampSource stamp, QObject *parent)
    : QObject(parent)
    , m_sender(sender)
    , m_stamp(std::move(stamp))
{
}

TerminalEvent DriverEventLog::stamped(const Entry &entry) const
{
    // Asked anew for each row, so a row held first and written later carries the driver and rig of
    // each moment.
    const DriverLogStamp stamp = m_stamp();
    TerminalEvent event;
    event.companyId = stamp.companyId;
    event.coordinates = entry.coordinates;
    event.driverId = stamp.driverId;
    event.kind = entry.kind;
    event.eventType = entry.eventType;
    event.terminalName = entry.terminalName;
    event.truckNo = stamp.truckNo;
    event.chassisNo = stamp.chassisNo;
    event.containerNo = entry.containerNo;
    event.cardNumber = stamp.cardNumber;
    event.locationId = entry.locationId;
    event.eventTime = entry.happenedAt;
    // An entry without an address keeps the journal's default one.
    if (!entry.addressGps.isEmpty())
        event.addressGps = entry.addressGps;
    event.clientEventId = entry.heldId;
    return event;
}

QString DriverEventLog::hold(const Entry &entry)
{
    return m_sender.holdTerminalEvent(stamped(entry));
}

void DriverEventLog::dropHeld(const QString &heldId)
{
    // An empty id means that nothing was held.
    if (!heldId.isEmpty())
        m_sender.dropHeldTerminalEvent(heldId);
}

Guarded<WriteResult> DriverEventLog::write(Entry entry)
{
    // The entry is taken by value and the event is a local of the coroutine, so both last through
    // the wait.
    const TerminalEvent event = stamped(entry);
    auto writing = m_sender.logTerminalEvent(event);
    const WriteResult result = co_await writing;
    co_return result;
}
