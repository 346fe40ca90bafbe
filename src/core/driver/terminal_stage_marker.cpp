/*
 * Sets the phase on the gate controller first, then waits for a position and, once there is one,
 * writes the journal entry and starts the live push. This order lets the screen change without
 * waiting for the device. When no position comes, the phase stays but neither the entry nor the
 * push is made.
 */
#include "terminal_stage_marker.h"

#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/places/gate_loader.h"
#include "core/positioning/position_source.h"
#include "driver_event_log.h"
#include "live_status_pusher.h"
#include "services/backend/write_result.h"

using namespace Qt::StringLiterals;

TerminalStageMarker::TerminalStageMarker(Services services, ContainerSource containers,
                                         QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_containers(std::move(containers))
{
}

Guarded<> TerminalStageMarker::mark(TerminalPhase phase)
{
    // Taken before the waits, so the entry names the place where the stage was marked even if the
    // gate location changes meanwhile.
    const QString placeName
        = m_services.places.displayLocationName(m_services.gates.lastGateLocation());
    if (placeName.isEmpty()) {
        Q_EMIT changed();
        co_return;
    }
    m_services.gates.setTerminalPhase(phase);
    Q_EMIT changed();

    auto locating = m_services.positions.currentPosition(positionLimit);
    const std::optional<PositionFix> fix = co_await locating;
    if (!fix)
        co_return;
    const GeoPoint at{fix->latitude, fix->longitude};
    // The containers are asked for only here, after the position has come.
    const DriverEventLog::Entry entry{
        .kind = DayEventKind::terminalStage,
        .eventType = S::fmt(u"stage_event"_s, {{u"phase"_s, TerminalPhases::localizedLabel(phase)}},
                            u"📍 Етап на терміналі: {phase}"_s),
        .terminalName = placeName,
        .coordinates = at.toText(),
        .containerNo = m_containers(),
        .locationId = GateLoader::slug(placeName),
    };
    auto writing = m_services.eventLog.write(entry);
    const WriteResult written = co_await writing;
    Q_UNUSED(written) // the queued sender keeps an entry it could not send
    m_services.liveStatus.startPush(at);
}
