#pragma once

#include "core/models/trips/live_driver_status.h"
#include "core/platform/read_result.h"
#include "fleet_scope.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>

#include <optional>

class Clock;
class EventLogBackend;
class RoutesBackend;

// The live statuses of a fleet scope as the office lists them: the awaiting-a-task overlay from
// the open planned stops of the company and each linked group, awaiting drivers first.
struct LiveFleet
{
    // The ordered rows, or why the statuses could not be read.
    ReadResult<QList<LiveDriverStatus>> rows{};
    // False when the planned stops could not be read: the rows then keep the hint they were read
    // with, since a failed read is not "no stops" and would mark every open shift awaiting.
    bool awaitingKnown = true;
};

class LiveFleetReader
{
public:
    struct Services
    {
        EventLogBackend &liveStatuses;
        RoutesBackend &routes;
        Clock &clock;
    };

    // The services are the composition root's, so the read may outlive whoever started it.
    static QCoro::Task<LiveFleet> read(Services services, FleetScope scope);

private:
    // The phone digits with an open stop in the company or a linked group; none when a read
    // failed.
    static QCoro::Task<std::optional<QSet<QString>>> phonesWithOpenStops(RoutesBackend *routes,
                                                                         FleetScope scope);
};
