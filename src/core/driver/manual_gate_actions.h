#pragma once

#include "core/models/places/location_type.h"
#include "core/places/geo_point.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "core/positioning/geocode_hit.h"
#include "core/positioning/position_fix.h"
#include "crossing_hosts.h"
#include "crossing_services.h"
#include "driver_event_log.h"
#include "driver_prompts.h"
#include "place_name_lists.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace TimeLimit {
class Race;
}

class BusyFlag;
struct ResolvedTerminal;
struct WriteResult;

// The entries and exits the driver records by hand from the location hub, and the corrections
// that record one whatever the state says. The place is named by the GPS pin, the destination or
// the driver (the manual gate dialog); an entry far from the place's entry point asks whether to
// move the point. The crossing is applied to the engine, the gate state and the screen at once,
// like an automatic one, and then logged, the place saved and a pin placed in the background.
class ManualGateActions : public QObject
{
    Q_OBJECT
public:
    // The GPS pin names the place without asking when its entry point is this close.
    static constexpr double terminalHitMeters = 18;
    // Farther than this from the entry point, and outside the yard, an entry asks about the pin.
    static constexpr double farFromEntryMeters = 80;
    // Farther than this the driver is probably inside the yard, not at its gate.
    static constexpr double probablyInsideMeters = 150;
    // At this speed or more the address is not looked up: it would be behind the truck.
    static constexpr double geocodeMaxSpeedMps = 4;
    static constexpr std::chrono::milliseconds geocodeLimit = std::chrono::milliseconds(1500);
    // How long the name decision waits for the address: before the dialog, and without one.
    static constexpr std::chrono::milliseconds geocodeWaitBeforeDialog
        = std::chrono::milliseconds(250);
    static constexpr std::chrono::milliseconds geocodeWait = std::chrono::milliseconds(50);
    static constexpr std::chrono::milliseconds positionLimit = std::chrono::seconds(3);
    // Without a last known position the device gets a second, longer chance.
    static constexpr std::chrono::milliseconds positionRetryLimit = std::chrono::seconds(5);

    // The dialog offers the firms the screen keeps; each action reads the place names again.
    ManualGateActions(CrossingServices services, CrossingHosts hosts, PlaceNameLists names,
                      QObject *parent = nullptr);

    // The dialogs of the screen; without them a place that must be asked for is not recorded.
    void setPrompts(DriverPrompts *prompts) { m_prompts = prompts; }

    // Records an entry or an exit. Outside a correction an entry while inside and an exit while
    // not inside are ignored; one action at a time.
    Guarded<> record(GateDirection direction, bool correction = false);

    // The position of a gate action: the current one, else the last known, else a second,
    // longer try; none without any.
    Guarded<std::optional<PositionFix>> gpsSnapshotForGate();

private:
    // The crossing as it is recorded.
    struct Crossing
    {
        GateDirection direction = GateDirection::in;
        bool correction = false;
        QString name{};
        LocationType type = LocationType::terminal;
        QString typeCode{};
        GeoPoint at{};
        double speedMps = 0;
        QString address{};
        // The driver's tap: the time the journal gives the row, however late it is written.
        QDateTime happenedAt{};
        // The journal row kept from the tap, which the crossing's row completes.
        QString heldId{};

        [[nodiscard]] bool entry() const { return direction == GateDirection::in; }
        [[nodiscard]] QString locationKey() const;
        [[nodiscard]] QString coordinates() const { return at.toText(); }
    };
    // The pin the background step places, if any.
    struct PinPlan
    {
        QString role{};
        bool create = false;
    };

    // The address lookup of one action, its answer kept once it comes: the name decision waits
    // for it a while, and after the driver's dialog a little more.
    struct AddressLookup
    {
        std::shared_ptr<GeocodeHit> hit;
        std::shared_ptr<TimeLimit::Race> answered;
    };

    // Starts the lookup of the address at the fix; none is asked while the truck drives.
    AddressLookup lookUpAddress(const PositionFix &fix);
    Guarded<GeocodeHit> gateGeocodeHit(PositionFix fix);
    // The place of the crossing named without asking, or by the driver, with the address the
    // lookup gave in time; none to stop.
    // The busy flag is handed back before a dialog.
    Guarded<std::optional<Crossing>> chooseName(Crossing crossing,
                                                std::optional<ResolvedTerminal> gpsPlace,
                                                AddressLookup address, BusyFlag *busy);
    // The lookup's hit when it comes within the limit (or came before), else the empty one.
    Guarded<GeocodeHit> geocodeWithin(AddressLookup address, std::chrono::milliseconds limit);
    Guarded<std::optional<PinPlan>> planEntryPin(Crossing crossing, BusyFlag *busy);
    // The pin of the role placed without asking the driver: only near the place's known pins.
    [[nodiscard]] PinPlan unaskedPin(const Crossing &crossing, const QString &role) const;
    [[nodiscard]] bool isSilentReEntry(const Crossing &crossing,
                                       const std::optional<ResolvedTerminal> &gpsPlace) const;
    [[nodiscard]] bool isSamePlaceEntry(const Crossing &crossing) const;
    // Back inside the place named, without a dialog, an undo record or a report. Each of these
    // hands the busy flag back.
    void restoreInside(const Crossing &crossing, BusyFlag &busy);
    // The journal's row of the entry back into the place just left, so that the exit before it
    // does not stand alone.
    LaunchedTask logReEntry(Crossing crossing);
    Guarded<WriteResult> logCrossing(Crossing crossing);
    [[nodiscard]] DriverEventLog::Entry logEntry(const Crossing &crossing) const;
    void apply(const Crossing &crossing, BusyFlag &busy);
    void noteOnTheScreen(const Crossing &crossing, BusyFlag &busy);
    LaunchedTask recordOnTrip(Crossing crossing);
    LaunchedTask finalize(Crossing crossing, PinPlan pin);
    void releaseForDialog(BusyFlag &busy);
    [[nodiscard]] std::optional<QString> usableName(const QString &name) const;

    CrossingServices m_services;
    CrossingHosts m_hosts;
    PlaceNameLists m_names;
    QPointer<DriverPrompts> m_prompts;
};
