/*
 * Runs two flows as coroutines. report() takes a position, names the place, sends the alert and
 * then shows the jam on the live board. askAboutExpired() fetches the company's alerts, picks
 * those that have run out at the truck's place and puts them to the driver one after another until
 * one is answered. Both read the shift and place through the inputs callback, and m_askedIds
 * carries what was asked from one run to the next. The start methods launch the same flows for
 * callers that do not wait.
 */
#include "traffic_jam_reporter.h"

#include "core/places/gate_loader.h"
#include "core/platform/clock.h"
#include "core/platform/launched_task.h"
#include "core/positioning/position_source.h"
#include "core/trips/trip_controller.h"
#include "live_status_pusher.h"
#include "services/backend/event_log_backend.h"
#include "services/backend/routes_backend.h"
#include "services/queued/queued_data_sender.h"

using namespace Qt::StringLiterals;

namespace {

LaunchedTask reportJamInBackground(TrafficJamReporter *owner)
{
    auto reporting = owner->report();
    co_await reporting;
}

LaunchedTask askAboutJamsInBackground(TrafficJamReporter *owner)
{
    auto asking = owner->askAboutExpired();
    co_await asking;
}

} // namespace

TrafficJamReporter::TrafficJamReporter(Services services, InputsSource inputs, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_inputs(std::move(inputs))
{
}

void TrafficJamReporter::startReport()
{
    launch(reportJamInBackground(this));
}

void TrafficJamReporter::startAskAboutExpired()
{
    launch(askAboutJamsInBackground(this));
}

TrafficJamReporter::JamPlace TrafficJamReporter::jamPlace(const QString &label, GeoPoint at)
{
    // Without a name the coordinates make the place: 50.45 and 30.5234 give the id
    // "gps_50.4500_30.5234" and the name "GPS 50.45000, 30.52340". The id's four decimals are
    // steps of about 11 m in latitude, so reports from almost the same spot can share an id.
    if (!label.isEmpty())
        return {.locationId = GateLoader::slug(label), .locationName = label};
    return {
        .locationId
        = u"gps_"_s + QString::number(at.lat, 'f', 4) + u'_' + QString::number(at.lng, 'f', 4),
        .locationName
        = u"GPS "_s + QString::number(at.lat, 'f', 5) + u", "_s + QString::number(at.lng, 'f', 5),
    };
}

bool TrafficJamReporter::liesHere(const TrafficJamAlert &alert, const QString &here,
                                  const std::optional<GeoPoint> &position, const GateLoader &places)
{
    // An unknown place is not compared, as an empty name could otherwise match an alert that has
    // no name either.
    if (!here.isEmpty()) {
        if (here.compare(places.displayLocationName(alert.locationName), Qt::CaseInsensitive) == 0
            || GateLoader::slug(here) == alert.locationId)
            return true;
    }
    // A zero in either coordinate counts as no position, so such an alert can match by name or id
    // only.
    if (!position || alert.lat == 0 || alert.lng == 0)
        return false;
    return greatCircleMeters(*position, GeoPoint{alert.lat, alert.lng}) <= nearbyMeters;
}

bool TrafficJamReporter::isDue(const TrafficJamAlert &alert, const QDateTime &now) const
{
    // Due from the very moment of expiry. An alert without an id is passed over, since it could
    // neither be told apart in m_askedIds nor be named in the confirmation.
    return alert.active && now >= alert.expiresAt && !alert.id.isEmpty()
        && !m_askedIds.contains(alert.id);
}

Guarded<std::optional<GeoPoint>> TrafficJamReporter::positionWithin(std::chrono::milliseconds limit)
{
    auto locating = m_services.positions.currentPosition(limit);
    const std::optional<PositionFix> fix = co_await locating;
    // A fix that fails isFinite() is treated like none, so no distance or place id is worked out
    // from it.
    if (!fix || !fix->isFinite())
        co_return std::nullopt;
    co_return GeoPoint{fix->latitude, fix->longitude};
}

Guarded<> TrafficJamReporter::report()
{
    if (!m_inputs().shiftOpen)
        co_return;
    Q_EMIT changed();
    auto locating = positionWithin(reportPositionLimit);
    const std::optional<GeoPoint> at = co_await locating;
    if (!at) {
        Q_EMIT changed();
        co_return;
    }
    // The truck's place as it is now that the position has come.
    const Inputs here = m_inputs();
    // The destination stands in only while no gate location is known.
    const QString place
        = here.lastGateLocation.isEmpty() ? here.destinationName : here.lastGateLocation;
    const QString label
        = place.isEmpty() ? QString() : m_services.places.displayLocationName(place);
    const JamPlace where = jamPlace(label, *at);
    RoutesBackend::TrafficJamReport jam{
        .companyId = here.companyId,
        .driverPhone = here.driverId,
        .locationId = where.locationId,
        .locationName = where.locationName,
        .lat = at->lat,
        .lng = at->lng,
    };
    auto reporting
        = m_services.routes.reportTrafficJam(std::move(jam), QueuedDataSender::trafficJamTtl);
    co_await reporting;
    markOnLiveBoard(label, *at);
    Q_EMIT changed();
}

void TrafficJamReporter::markOnLiveBoard(const QString &label, const GeoPoint &at)
{
    const LiveDriverStatus shell = m_services.liveStatus.ensureShell();
    // An empty label keeps the one already on the board, so a jam known only by its coordinates
    // does not blank the place shown there.
    const LiveDriverStatus marked = shell.copyWith(
        {
            .lastAction = TripAction::trafficJam,
            .locationLabel = label.isEmpty() ? shell.locationLabel : label,
            .coordinates = at.toText(),
        },
        m_services.clock.now());
    m_services.trip.setStatus(marked);
    launch(pushMarked(marked));
}

// Takes the status by value, so the coroutine owns its copy after markOnLiveBoard() has returned.
LaunchedTask TrafficJamReporter::pushMarked(LiveDriverStatus status)
{
    auto pushing = m_services.liveBoard.pushLiveStatus(std::move(status));
    co_await pushing;
}

Guarded<> TrafficJamReporter::askAboutExpired()
{
    // Read once for the whole run: unlike in report(), the place and ids used after the waits are
    // those from its beginning.
    const Inputs inputs = m_inputs();
    if (!inputs.shiftOpen || !m_prompts)
        co_return;
    auto fetching = m_services.routes.fetchTrafficJams(inputs.companyId);
    const ReadResult<QList<TrafficJamAlert>> alerts = co_await fetching;
    if (!alerts.ok() || alerts->isEmpty())
        co_return;
    // A missing position does not end the run; liesHere() then goes by name and id alone.
    auto locating = positionWithin(questionPositionLimit);
    const std::optional<GeoPoint> position = co_await locating;
    const QString here = m_services.places.displayLocationName(inputs.lastGateLocation);
    for (qsizetype i = 0; i < alerts->size(); ++i) {
        const TrafficJamAlert alert = alerts->at(i);
        if (!isDue(alert, m_services.clock.now())
            || !liesHere(alert, here, position, m_services.places))
            continue;
        // Each alert is put to the driver once in the screen's life, answered or not.
        m_askedIds.insert(alert.id);
        // The screen may have been destroyed during one of the waits, which turns the QPointer
        // null, so it is tested again for each alert.
        if (!m_prompts)
            co_return;
        const TrafficJamQuestion question{.alertId = alert.id, .locationName = alert.locationName};
        auto asking = m_prompts->askTrafficJamStillThere(question);
        const std::optional<bool> stillThere = co_await asking;
        if (!stillThere)
            continue;
        auto confirming
            = m_services.routes.confirmTrafficJam(alert.id, inputs.driverId, *stillThere);
        co_await confirming;
        Q_EMIT changed();
        // One answer ends the run; other alerts that are due wait for the next call.
        co_return;
    }
}
