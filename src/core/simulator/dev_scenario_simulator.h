#pragma once

#include "core/places/gate_loader.h"
#include "core/positioning/geocoding_service.h"
#include "core/positioning/position_fix.h"
#include "core/positioning/replay_position_source.h"
#include "dev_scenario.h"
#include "dev_scenario_presets.h"

#include <QList>

#include <memory>

struct BuildSettings;
class Clock;
class CorvaneGeofenceService;
class DeletedPinsStore;
class PreferenceStore;
class QNetworkAccessManager;
class RejectedPinsStore;
class SheetDbSender;

// The developer's check of the automatic-entry, route, correction and place-name rules without
// driving anywhere: eight built-in scenarios, each building its own inputs from the presets,
// calling the real rule once and comparing its answer with the expected one.
//
// A run starts no tracking, reads no position and calls no backend, so it records no crossing
// and logs no terminal event: each automatic-entry scenario builds a fresh geofence engine over
// a spreadsheet sender, a position source with nothing to play and a geocoder without an
// address, and asks it only for its arrival candidate. The scenarios keep a place-name
// knowledge of their own, so the device's alias groups do not change their answers.
class DevScenarioSimulator
{
public:
    struct Services
    {
        QNetworkAccessManager &network;
        const BuildSettings &settings;
        Clock &clock;
        PreferenceStore &preferences;
        RejectedPinsStore &rejectedPins;
        DeletedPinsStore &deletedPins;
    };

    explicit DevScenarioSimulator(Services services,
                                  DevScenarioPresets presets = DevScenarioPresets::builtIn());
    ~DevScenarioSimulator();
    Q_DISABLE_COPY_MOVE(DevScenarioSimulator)

    // The eight scenarios, in their fixed order.
    [[nodiscard]] const QList<DevScenario> &scenarios() const { return m_scenarios; }

    [[nodiscard]] static DevScenarioResult run(const DevScenario &scenario);
    [[nodiscard]] static QList<DevScenarioResult> runAll(const QList<DevScenario> &scenarios);
    // The scenarios whose id, title, description or keywords hold a word of the text (of two
    // characters or more; the whole text when it has none), in order; all of them for a blank
    // text or when none matches.
    [[nodiscard]] QList<DevScenario> matchDescription(const QString &text) const;

private:
    using Runner = DevScenarioResult (DevScenarioSimulator::*)();
    [[nodiscard]] DevScenario scenario(const QString &id, DevScenarioCategory category,
                                       const QStringList &keywords, const QString &title,
                                       const QString &description, Runner runner);

    DevScenarioResult autoSoftHead();
    DevScenarioResult autoMidroadBlock();
    DevScenarioResult autoStalePinLose();
    DevScenarioResult autoLaterStopTight();
    DevScenarioResult autoQuarantineRadius();
    DevScenarioResult routeAppendEnd();
    DevScenarioResult routeMissedHeads();
    DevScenarioResult namesMapNear();

    // A fresh engine over the pins, told the route; no tracking is started.
    [[nodiscard]] std::unique_ptr<CorvaneGeofenceService>
    engineOn(const QList<GateDefinition> &gates, const DevScenarioRoute &route);
    // A fix at the position, now, 5 m accurate, standing still.
    [[nodiscard]] PositionFix fixAt(double lat, double lng) const;

    Services m_services;
    DevScenarioPresets m_presets;
    GateLoader m_places;
    // The engines' backend: the scenarios call none of it.
    std::unique_ptr<SheetDbSender> m_sheets;
    ReplayPositionSource m_noPositions;
    GeocodingService m_noGeocoder;
    QList<DevScenario> m_scenarios;
};
