#pragma once

#include "auto_crossing_host.h"
#include "busy_flag.h"
#include "driver_event_log.h"

#include <QString>

// What the manual gate actions (ManualGateActions) read of the driver work screen beyond what an
// automatic crossing does, and the screen's steps they start. The screen's controller implements
// it.
class ManualGateHost : public AutoCrossingHost
{
public:
    // The busy flag of driver actions: one at a time.
    [[nodiscard]] virtual bool isSendingLog() const = 0;
    virtual void setSendingLog(bool sending) = 0;
    // The busy flag, held by the frame of an action of `owner`, which the host outlives.
    [[nodiscard]] BusyFlag holdSendingLog(QObject *owner)
    {
        return BusyFlag(owner, [this](bool sending) { setSendingLog(sending); });
    }
    // The destination the driver chose; empty without one.
    [[nodiscard]] virtual QString destinationName() const = 0;
    // The containers on board as one text; empty without any.
    [[nodiscard]] virtual QString containerText() const = 0;
    [[nodiscard]] virtual DriverLogStamp logStamp() const = 0;
    virtual void refreshDayCounters(bool force) = 0;
};
