/*
 * Ends a driver's shift in two stages. The first closes it in the scene and in local storage at
 * once; the second runs in the background and writes the journal entry, stops the engine, sends
 * the reports and announces the driver as unavailable. The background steps are awaited one after
 * another, so a slow position or network call delays those behind it but not the closed state on
 * the screen. Closing after the safety cap uses only the first stage.
 */
#include "shift_closer.h"

#include "busy_flag.h"
#include "core/company/driver_logistics_switch.h"
#include "core/driver/driver_sound_service.h"
#include "core/geofence/corvane_geofence_service.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/geofence/position_request.h"
#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "core/positioning/geocoding_service.h"
#include "core/trips/trip_controller.h"
#include "driver_event_log.h"
#include "live_status_pusher.h"
#include "services/backend/write_result.h"
#include "shift_scene.h"

using namespace Qt::StringLiterals;

ShiftCloser::ShiftCloser(ShiftServices services, ShiftFlow &flow, ShiftScene &scene,
                         DriverLogisticsSwitch &logistics, ShiftFlow::DriverSource driver,
                         ShiftHooks hooks, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_flow(flow)
    , m_scene(scene)
    , m_logistics(logistics)
    , m_driver(std::move(driver))
    , m_hooks(std::move(hooks))
{
}

// Emits changed() only on a real change, so setting the same value twice causes no extra repaint.
void ShiftCloser::setFinishing(bool finishing)
{
    if (finishing == m_finishing)
        return;
    m_finishing = finishing;
    Q_EMIT changed();
}

// Finds the position and then its address, each within its own limit. Without a position the
// geocoder is not asked and both parts come back empty; an address can also be empty beside a
// valid position, so callers test the two separately.
Guarded<ShiftCloser::Whereabouts> ShiftCloser::locate()
{
    auto locating = PositionRequest::pointOrLastKnown(&m_services.positions, positionLimit);
    const std::optional<GeoPoint> at = co_await locating;
    if (!at)
        co_return Whereabouts{};
    auto looking = m_services.geocoding.reverseLookup(at->lat, at->lng, addressLimit);
    const GeocodeHit hit = co_await looking;
    co_return Whereabouts{.at = at, .address = hit.displayText};
}

Guarded<> ShiftCloser::finishShift()
{
    // Ignores a repeated tap while closeBehind still holds the flag.
    if (m_finishing)
        co_return;
    const TransitGateEffect closedTransit = m_services.gates.noteShiftEndCloseTransit();
    if (m_hooks.logTransitEffect)
        m_hooks.logTransitEffect(closedTransit, QString());
    // A fallback name for the journal: closeBehind replaces it when the position yields an
    // address.
    const QString place
        = m_scene.insideName.isEmpty() ? m_services.gates.lastGateLocation() : m_scene.insideName;
    // The screen and the device take the closed shift at the tap, so a sign-out or a crash
    // meanwhile finds it closed; the rows, the reports and the engine's stop follow behind.
    markShiftClosed();
    m_flow.saveLocalState();
    launch(closeBehind(place));
    Q_EMIT changed();
}

LaunchedTask ShiftCloser::closeBehind(QString place)
{
    // Lives in the coroutine's frame, so the finishing state lasts through every wait below and is
    // cleared on either way out.
    const BusyFlag finishing(this, [this](bool closing) { setFinishing(closing); });
    auto locating = locate();
    const Whereabouts here = co_await locating;
    if (!here.address.isEmpty())
        place = here.address;
    auto logging = m_services.log.write({
        .kind = DayEventKind::shiftEnd,
        .eventType = u"SHIFT_END"_s,
        .terminalName = S::u(u"Кінець зміни"_s),
        .coordinates = here.at ? here.at->toText() : QString(),
        .addressGps = place,
    });
    co_await logging;
    auto closing = m_services.engine.finishShiftManually();
    const ShiftCloseResult result = co_await closing;
    // The sound and the reports need both a successful close and a report. The steps after this
    // block run either way, so a failed close still marks the driver unavailable.
    if (result.ok && result.report) {
        m_services.sounds.play(DriverSound::shiftEnd);
        if (m_hooks.sendShiftReports) {
            auto reporting = m_hooks.sendShiftReports(result);
            co_await reporting;
        }
    }

    // For a shift that ends inside a gate, the inside point is moved to the current position. If
    // none is found the old point stays, and the gate state is saved in both cases.
    if (m_services.gates.lastDirection() == GateDirection::in) {
        auto locatingInside
            = PositionRequest::pointOrLastKnown(&m_services.positions, insidePositionLimit);
        const std::optional<GeoPoint> inside = co_await locatingInside;
        if (inside) {
            m_scene.insideLat = inside->lat;
            m_scene.insideLng = inside->lng;
        }
        m_flow.saveGateState();
    }

    auto announcing = announceUnavailable();
    co_await announcing;
    // The hook runs last, after the unavailable status has been sent, and may be unset.
    if (!m_hooks.onShiftEnded)
        co_return;
    auto ending = m_hooks.onShiftEnded();
    co_await ending;
}

Guarded<> ShiftCloser::announceUnavailable()
{
    // Taken before the wait as the fallback. If the trip has no status, the whole shell is used;
    // if only the position or address is missing, just that field comes from the shell.
    const LiveDriverStatus shell = m_services.liveStatus.ensureShell();
    auto locating = locate();
    const Whereabouts here = co_await locating;
    const ShiftDriver driver = m_driver();
    const LiveDriverStatus unavailable = m_services.trip.status().value_or(shell).copyWith(
        {
            .driverName = driver.driverName,
            .tripState = TripState::unavailable,
            .lastAction = TripAction::shiftEnd,
            .coordinates = here.at ? here.at->toText() : shell.coordinates,
            .addressGps = here.address.isEmpty() ? shell.addressGps : here.address,
        },
        m_services.clock.now());
    auto sending = m_services.liveStatus.send(unavailable);
    co_await sending;
    // Launched rather than awaited, so onShiftEnded is not held up by it. The driver is passed by
    // value and stays valid after this frame ends.
    launch(markUnavailableEverywhere(driver));
}

LaunchedTask ShiftCloser::markUnavailableEverywhere(ShiftDriver driver)
{
    auto marking = m_logistics.markUnavailableEverywhere(driver.companyId, driver.driverName,
                                                         driver.driverId, driver.linkedGroups);
    co_await marking;
}

// The part common to both ways of closing. It changes memory only, so each caller has to follow it
// with saveLocalState() and changed().
void ShiftCloser::markShiftClosed()
{
    m_scene.shiftActive = false;
    m_scene.shiftStartedAt.reset();
    m_services.gates.setTerminalDwellReported(false);
    Q_EMIT trackingStopped();
}

// Closes the shift locally without calling closeBehind, so from here there is no journal entry,
// report or unavailable status.
void ShiftCloser::closeAfterSafetyCap()
{
    markShiftClosed();
    m_flow.saveLocalState();
    Q_EMIT changed();
}
