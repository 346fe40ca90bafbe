#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

class GateLoader;
struct PlannedStop;

// Where a driver stands with one planned stop: still ahead, there now, or finished.
enum class RouteStopState { pending, arrived, done };

// One stop of the route progress strip: the name shown under its dot and its state. The route
// progress rows of the trip model fill these; a planned stop gives one too.
struct RouteStripStop
{
    QString name{}; // the display name of the stop's place
    RouteStopState state = RouteStopState::pending;

    [[nodiscard]] bool isActive() const { return state != RouteStopState::done; }

    // The stop's place under its display name; "done" and every other finished status are done.
    [[nodiscard]] static RouteStripStop fromPlannedStop(const PlannedStop &stop,
                                                        const GateLoader &places);

    friend bool operator==(const RouteStripStop &, const RouteStripStop &) = default;
};

// The route progress strip as shown: a dot per active stop, coloured by whether the driver is
// there, it is the next stop, or it comes later; or the bar that says the driver waits for a
// task.
class RouteProgressStripView
{
public:
    enum class DotTone { arrived, next, later };

    struct Dot
    {
        QString name{}; // the whole name, for the tooltip
        QString shortName{}; // the name under the dot
        DotTone tone = DotTone::later;

        friend bool operator==(const Dot &, const Dot &) = default;
    };

    // The waiting bar stands in for the dots when the driver waits or has no stops.
    [[nodiscard]] static bool showsWaitingBar(const QList<RouteStripStop> &stops, bool waiting)
    {
        return waiting || stops.isEmpty();
    }
    [[nodiscard]] static QString waitingText();
    // The active stops in route order. The first is the next stop; a later one is next when the
    // one before it is arrived and it is pending.
    [[nodiscard]] static QList<Dot> dots(const QList<RouteStripStop> &stops);
    [[nodiscard]] static int activeCount(const QList<RouteStripStop> &stops);
    // A name longer than ten characters: its first nine and "…".
    [[nodiscard]] static QString shortName(const QString &name);

    // The header of the driver's route bar: "Маршрут" and the stops left.
    [[nodiscard]] static QString routeTitle();
    [[nodiscard]] static QString stopsLeftText(int count);
};

Q_DECLARE_METATYPE(RouteStripStop)
