#pragma once

#include "core/models/places/location_type.h"
#include "core/places/geo_point.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "crossing_hosts.h"
#include "crossing_services.h"
#include "place_name_lists.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class BusyFlag;
class DriverPrompts;
class FleetReportSender;
class ManualGateActions;
struct ResolvedTerminal;

// The driver reports standing in the queue in front of a place's gate. The truck counts as inside
// the place from then on, with the terminal clock running, but no entry pin is placed or
// confirmed: the queue is not the gate. While inside, a report only repeats the signal to the
// office. The place is the destination, else the GPS place, else the place last recorded; without
// any the driver names it.
class QueueArrival : public QObject
{
    Q_OBJECT
public:
    // Besides the crossing actions' services: the fleet report of the arrival, and the position
    // of a gate action as the manual entries take it.
    struct Services : CrossingServices
    {
        FleetReportSender &fleetReports;
        ManualGateActions &manualGates;
    };

    // The place names are read again for the dialog that may ask for the name; it offers the
    // firms the screen keeps.
    QueueArrival(Services services, CrossingHosts hosts, PlaceNameLists names,
                 QObject *parent = nullptr);

    // The dialogs of the screen; without them a queue without a known place is not reported.
    void setPrompts(DriverPrompts *prompts) { m_prompts = prompts; }

    // Nothing while the shift is closed or another driver action is being sent.
    Guarded<> report();

private:
    struct Queue
    {
        QString name{};
        LocationType type = LocationType::terminal;
        QString typeCode{};
        QString locationKey{};
        GeoPoint at{};
    };

    Guarded<> repeatSignal(QString placeName);
    Guarded<> arrive();
    // The place of the queue without asking; none when no usable name is known.
    [[nodiscard]] std::optional<Queue> knownPlace(GeoPoint at,
                                                  const std::optional<QString> &gpsName) const;
    Guarded<std::optional<Queue>> askPlace(GeoPoint at, std::optional<QString> gpsName);
    [[nodiscard]] QString locationKeyOf(const QString &name,
                                        const std::optional<ResolvedTerminal> &gpsPlace) const;
    // Hands the busy flag back.
    void apply(const Queue &queue, BusyFlag &busy);
    LaunchedTask saveProfile(Queue queue);

    Services m_services;
    CrossingHosts m_hosts;
    PlaceNameLists m_names;
    QPointer<DriverPrompts> m_prompts;
};
