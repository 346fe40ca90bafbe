#pragma once

#include "busy_flag.h"
#include "driver_event_log.h"

// The busy flag of the driver's actions (one at a time) and the stamp of the journal rows they
// write.
class DriverActionHost
{
public:
    virtual ~DriverActionHost() = default;

    [[nodiscard]] virtual bool isSendingLog() const = 0;
    virtual void setSendingLog(bool sending) = 0;
    // The busy flag, held by the frame of an action of `owner`, which the host outlives.
    [[nodiscard]] BusyFlag holdSendingLog(QObject *owner)
    {
        return BusyFlag(owner, [this](bool sending) { setSendingLog(sending); });
    }
    [[nodiscard]] virtual DriverLogStamp logStamp() const = 0;
};
