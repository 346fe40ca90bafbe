#pragma once

#include "core/place_services/location_refinement_flow.h"
#include "core/platform/guarded.h"
#include "crossing_undo_host.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

class CorvaneGeofenceService;
class DataSender;
class DriverPrompts;
class GateActionsController;
class GateLoader;
class DriverSceneHost;
class DriverActionHost;
class PositionSource;
class RejectedPinsStore;
struct PositionFix;

// The driver's work on the shared gate pins from the road: placing or correcting a pin of the
// place the truck is in, answering about the nearest pin, marking the nearest pin as a false
// one, and lowering a pin's trust (the step the corrections of crossings share). What an answer
// does to the pin is LocationRefinementFlow's; this decides when each runs and with what. The
// backend's row policies have the last word: a change it refuses is told to the driver.
class GatePinModeration : public QObject
{
    Q_OBJECT
public:
    // The screen's state and its busy flag and stamp.
    struct Hosts
    {
        DriverSceneHost &scene;
        DriverActionHost &actions;
    };

    struct Services
    {
        CorvaneGeofenceService &geofence;
        GateActionsController &gates;
        DataSender &sender;
        PositionSource &positions;
        RejectedPinsStore &rejectedPins;
        const GateLoader &places;
        LocationRefinementFlow::Services refinement;
    };
    // The roles of the signed-in user.
    using RolesSource = std::function<QStringList()>;

    // The nearest pin asked about by moderation is at most this far.
    static constexpr double moderationRadiusMeters = 120;
    // The nearest pin marked as nothing here is at most this far.
    static constexpr double nothingHereRadiusMeters = 80;
    static constexpr std::chrono::milliseconds precisePositionLimit = std::chrono::seconds(25);
    static constexpr std::chrono::milliseconds nearbyPositionLimit = std::chrono::seconds(10);

    GatePinModeration(Services services, Hosts hosts, RolesSource roles, QObject *parent = nullptr);

    void setPrompts(DriverPrompts *prompts) { m_prompts = prompts; }

    // Places a pin of the place the truck is in: asked about (no role), or of the role given.
    Guarded<> adjustGateCoords(std::optional<QString> preferredRole = std::nullopt);
    // Asks about the nearest pin within 120 m and applies the answer.
    Guarded<> moderateNearestPin();
    // Marks the nearest pin within 80 m as false once the driver confirms.
    Guarded<> reportNothingHereNearby();
    // Ignores the pin here at once and tells the backend; the pins are read again.
    Guarded<> fadePinRelevance(PinRelevanceFade fade);
    // Leaves the crossing's sample and, at an entry now and then, asks about the gate point.
    Guarded<> refineAfterCrossing(GateCrossingUiEvent event);

private:
    // Adjusting and moderating need the truck inside a place.
    [[nodiscard]] bool mayMutatePins() const;
    [[nodiscard]] QString placeTypeCode() const;
    Guarded<std::optional<PositionFix>> position(std::chrono::milliseconds limit);
    // A pin and where the driver stood.
    struct NearbyPin;
    // The pin nearest to the fix within the radius; none without a fix or a pin.
    Guarded<std::optional<NearbyPin>> nearestPinWithin(double radiusMeters);
    // Applies the answer; a refusal of the backend is told to the driver.
    Guarded<> applyPick(LocationRefinementFlow::ModerationPick pick);

    Services m_services;
    Hosts m_hosts;
    RolesSource m_roles;
    QPointer<DriverPrompts> m_prompts;
};
