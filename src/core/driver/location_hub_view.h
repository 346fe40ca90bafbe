#pragma once

#include "core/geofence/location_hub_action.h"
#include "core/models/gates/pending_gate_tap.h"
#include "core/models/places/location_type.h"
#include "core/models/places/planned_stop.h"
#include "core/models/trips/terminal_phase.h"
#include "core/trips/route_progress_strip_view.h"
#include "driver_choices.h"

#include <QList>
#include <QString>

#include <optional>

class Clock;
class GateActionsController;
class GateLoader;

// What the driver work screen gives its location hub: whether the shift is open, where the
// driver is heading and what kind of place it and the current place are, the planned stops in
// route order, the stage inside the terminal, the zone label and the route's estimate.
struct LocationHubInput
{
    bool visible = false;
    QString headingName{};
    LocationType headingType = LocationType::terminal;
    LocationType currentType = LocationType::terminal;
    QList<PlannedStop> plannedStops{};
    TerminalPhase phase = TerminalPhase::general;
    QString zoneLabel{};
    std::optional<int> etaMinutes{};

    friend bool operator==(const LocationHubInput &, const LocationHubInput &) = default;
};

// What the hub reads of the gate actions controller on every rebuild.
struct LocationHubGateState
{
    // The controller is busy or in its pause after a manual gate action.
    bool actionsLocked = false;
    // The controller runs an exclusive gate action.
    bool busy = false;
    // The way the last crossing went; none before the first.
    std::optional<GateDirection> gateAction{};
    QString locationName{};
    // The hub is shown and the last exit was an automatic one, which the driver may correct.
    bool autoOutSuspect = false;
    // A manual entry or exit tapped and still being placed.
    std::optional<PendingGateTap> pendingTap{};

    [[nodiscard]] static LocationHubGateState of(GateActionsController &gates, bool visible);

    friend bool operator==(const LocationHubGateState &, const LocationHubGateState &) = default;
};

// The driver's location hub as shown: the status line with the zone and the next stops, the
// route strip, the two route buttons, the big arrival or departure button and the hint, with
// what each control is allowed to do now, and the menu behind the header. Every control gives
// one LocationHubAction; the hub decides nothing else.
class LocationHubView
{
public:
    struct BigButton
    {
        QString label{};
        // The departure form (inside a place), else the arrival form.
        bool exit = false;
        LocationHubAction tapAction = LocationHubAction::gateIn;
        LocationHubAction holdAction = LocationHubAction::arrivalMenu;
        bool enabled = false;

        friend bool operator==(const BigButton &, const BigButton &) = default;
    };

    LocationHubView() = default;
    LocationHubView(const LocationHubInput &input, const LocationHubGateState &gate,
                    const GateLoader &places, const Clock &clock);

    [[nodiscard]] bool visible() const { return m_input.visible; }
    [[nodiscard]] bool isInside() const { return m_gate.gateAction == GateDirection::in; }
    // The place the status line names: the current place while inside, else the heading, else
    // the first planned stop.
    [[nodiscard]] const QString &headingName() const { return m_headingName; }
    [[nodiscard]] const QString &statusLine() const { return m_statusLine; }
    [[nodiscard]] DriverTone statusTone() const;
    [[nodiscard]] const QString &zoneLabel() const { return m_input.zoneLabel; }
    // The next stops; none while inside.
    [[nodiscard]] const std::optional<QString> &routeLine() const { return m_routeLine; }
    [[nodiscard]] const QList<RouteStripStop> &routeStops() const { return m_routeStops; }
    [[nodiscard]] std::optional<QString> etaText() const;
    // The header (and its menu) and the two route buttons work while no gate action runs.
    [[nodiscard]] bool routeControlsEnabled() const { return !m_gate.busy; }
    [[nodiscard]] BigButton bigButton() const;
    [[nodiscard]] QString hint() const;
    [[nodiscard]] DriverTone hintTone() const;
    // The frame and the header icon.
    [[nodiscard]] DriverTone accent() const;
    // The header menu, with the entries the state allows.
    [[nodiscard]] DriverChoices<LocationHubAction> menu() const;
    // The name of the control that gives the action, as the driver knows it.
    [[nodiscard]] QString actionTitle(LocationHubAction action) const;

    [[nodiscard]] static QString addStopLabel();
    [[nodiscard]] static QString navigateLabel();

    friend bool operator==(const LocationHubView &, const LocationHubView &) = default;

private:
    [[nodiscard]] QString findHeadingName(const GateLoader &places) const;
    [[nodiscard]] QString buildStatusLine(const GateLoader &places) const;
    [[nodiscard]] std::optional<QString> buildRouteLine(const GateLoader &places,
                                                        const Clock &clock) const;
    // Every entry of the menu, those the state leaves out included.
    [[nodiscard]] QList<DriverChoice<LocationHubAction>> menuEntries() const;

    LocationHubInput m_input;
    LocationHubGateState m_gate;
    QString m_headingName;
    QString m_statusLine;
    std::optional<QString> m_routeLine;
    QList<RouteStripStop> m_routeStops;
};
