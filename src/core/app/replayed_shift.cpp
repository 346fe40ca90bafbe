/*
 * Plays a recorded drive through a geofence engine as one complete shift and reports the outcome
 * in a single finished() signal. run() reads the track, starts tracking, sleeps until the drive is
 * over and then closes the shift. Crossings arrive through a callback during those waits and are
 * counted in m_crossings for the report.
 */
#include "replayed_shift.h"

#include "core/geofence/geofence_logging.h"
#include "core/geofence/geofence_status_text.h"
#include "core/platform/clock.h"
#include "core/positioning/recorded_track.h"
#include "core/positioning/replay_position_source.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The engine's tick keeps asking after the last fix; its last crossing may still be confirmed.
constexpr auto afterTheDrive = 10s;

} // namespace

ReplayedShift::ReplayedShift(Services services, QString driverId, QString companyId,
                             QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_driverId(std::move(driverId))
    , m_companyId(std::move(companyId))
{
}

ReplayedShift::~ReplayedShift() = default;

void ReplayedShift::start()
{
    launch(run());
}

LaunchedTask ReplayedShift::run()
{
    const RecordedTrack track = RecordedTrack::read(m_services.recordedDrive);
    if (!track.isValid()) {
        Q_EMIT finished(false, u"the recorded drive cannot be read: "_s + track.error);
        co_return;
    }
    m_engine = std::make_unique<CorvaneGeofenceService>(m_services.engine);
    // Set before tracking starts, so that a crossing confirmed early is counted too.
    m_engine->setOnGateCrossing([this](const GateCrossingUiEvent &crossing) {
        ++m_crossings;
        qCInfo(lcGeofence).noquote() << u"[Geofence] %1 %2 (%3)"_s.arg(
            GateDirections::toWire(crossing.direction), crossing.label, crossing.gateId);
    });
    CorvaneGeofenceService::TrackingStart shift;
    shift.driverId = m_driverId;
    shift.companyId = m_companyId;
    shift.shiftStartedAt = m_services.engine.clock.now();
    shift.onStatus = [](const GeofenceStatus &status) {
        qCDebug(lcGeofence).noquote() << u"[Geofence] "_s + GeofenceStatusText::of(status);
    };
    auto tracking = m_engine->startTracking(shift);
    co_await tracking;
    // The engine's own state decides whether the start worked; going on without tracking would
    // wait out the whole drive for nothing.
    if (!m_engine->isTracking()) {
        Q_EMIT finished(false, u"the geofence engine did not start tracking"_s);
        co_return;
    }
    const std::chrono::milliseconds drive = ReplayPositionSource::playingTime(track.fixes);
    // A drive that plays for 120 s is waited for 130 s. The sleep is on the clock handed to the
    // engine, so both go by the same time.
    auto replay = m_services.engine.clock.sleep(drive + afterTheDrive);
    co_await replay;
    auto close = m_engine->finishShiftManually();
    const ShiftCloseResult closed = co_await close;
    // Passing depends on the shift close alone; the number of crossings is only told.
    Q_EMIT finished(closed.ok,
                    u"replayed the drive as the shift of %1: %2 crossing(s); %3"_s.arg(
                        m_driverId, QString::number(m_crossings), closed.message));
}
