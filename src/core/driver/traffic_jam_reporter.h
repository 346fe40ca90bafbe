#pragma once

#include "core/models/places/traffic_jam_alert.h"
#include "core/models/trips/live_driver_status.h"
#include "core/places/geo_point.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "driver_prompts.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class Clock;
class EventLogBackend;
class GateLoader;
class LiveStatusPusher;
class PositionSource;
class RoutesBackend;
class TripController;

// The driver's traffic jams: he marks one at his place for everybody, and is asked once about
// each mark at his place that has run out whether the jam is still there.
class TrafficJamReporter : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        RoutesBackend &routes;
        EventLogBackend &liveBoard;
        PositionSource &positions;
        Clock &clock;
        const GateLoader &places;
        TripController &trip;
        LiveStatusPusher &liveStatus;
    };
    struct Inputs
    {
        bool shiftOpen = false;
        QString companyId{};
        QString driverId{};
        QString lastGateLocation{};
        QString destinationName{};
    };
    using InputsSource = std::function<Inputs()>;

    // Where a jam is reported: the location id and name the alert is stored under.
    struct JamPlace
    {
        QString locationId{};
        QString locationName{};

        friend bool operator==(const JamPlace &, const JamPlace &) = default;
    };

    // How long a report waits for the device's position, and the question for it.
    static constexpr std::chrono::milliseconds reportPositionLimit = std::chrono::seconds(15);
    static constexpr std::chrono::milliseconds questionPositionLimit = std::chrono::seconds(6);
    // An alert this close to the truck is at its place, whatever the names say.
    static constexpr double nearbyMeters = 250;

    TrafficJamReporter(Services services, InputsSource inputs, QObject *parent = nullptr);

    // The screen that asks the driver; nothing is asked without one.
    void setPrompts(DriverPrompts *prompts) { m_prompts = prompts; }

    // Marks a jam at the truck's place, with an open shift only.
    Guarded<> report();
    // Asks about the first alert at the truck's place that has run out and was not asked about;
    // a dismissed question goes on with the next. With an open shift only.
    Guarded<> askAboutExpired();
    void startReport();
    void startAskAboutExpired();

    [[nodiscard]] static JamPlace jamPlace(const QString &label, GeoPoint at);
    // Whether the alert lies where the truck is: its name or key names the place here, else it is
    // within nearbyMeters of the truck's position.
    [[nodiscard]] static bool liesHere(const TrafficJamAlert &alert, const QString &here,
                                       const std::optional<GeoPoint> &position,
                                       const GateLoader &places);

Q_SIGNALS:
    // Something the screen shows may have changed.
    void changed();

private:
    [[nodiscard]] bool isDue(const TrafficJamAlert &alert, const QDateTime &now) const;
    Guarded<std::optional<GeoPoint>> positionWithin(std::chrono::milliseconds limit);
    void markOnLiveBoard(const QString &label, const GeoPoint &at);
    LaunchedTask pushMarked(LiveDriverStatus status);

    Services m_services;
    InputsSource m_inputs;
    QPointer<DriverPrompts> m_prompts;
    QSet<QString> m_askedIds;
};
