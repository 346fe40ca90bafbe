/*
 * Reads the fleet's live rows on request and moves a driver from one company to another. refresh()
 * launches load(), which replaces the rows only when the read succeeds. switchDriver() launches
 * move(), which checks the row again, hands the work to DriverLogisticsSwitch, emits switched()
 * with the outcome and, after a successful move, launches load() so that the rows show the new
 * company. Both coroutines report their state through signals, as their callers do not wait for
 * them.
 */
#include "planner_live_panel_controller.h"

#include "core/company/driver_logistics_switch.h"
#include "planning_logging.h"
#include "services/backend/event_log_backend.h"

using namespace Qt::StringLiterals;

namespace {

// The end of the driver's shift in the company he leaves, logged before his rows move.
QCoro::Task<> logLogisticsShiftEnd(EventLogBackend *sender, TerminalEvent event)
{
    const WriteResult logged = co_await sender->logTerminalEvent(event);
    Q_UNUSED(logged) // one that was not sent waits in the offline queue
}

TerminalEvent logisticsShiftEndOf(const LiveDriverStatus &row, const QString &phone)
{
    TerminalEvent event;
    event.companyId = row.companyId;
    event.coordinates = row.coordinates;
    event.driverId = phone;
    event.kind = DayEventKind::shiftEnd;
    event.eventType = PlannerLivePanelController::shiftEndEvent.toString();
    // A row with no place label logs the company's id as the place.
    event.terminalName = row.locationLabel.isEmpty() ? row.companyId : row.locationLabel;
    event.truckNo = row.rig.truck.plate;
    event.chassisNo = row.rig.chassis.plate;
    event.containerNo = row.rig.container.number;
    return event;
}

} // namespace

PlannerLivePanelController::PlannerLivePanelController(AuthSession session, Services services,
                                                       QObject *parent)
    : QObject(parent)
    , m_session(std::move(session))
    , m_services(services)
    , m_scope(FleetScope::of(m_session))
{
}

void PlannerLivePanelController::refresh()
{
    launch(load());
}

LaunchedTask PlannerLivePanelController::load()
{
    m_loading = true;
    Q_EMIT changed();
    auto reading = LiveFleetReader::read(m_services.fleet, m_scope);
    const LiveFleet fleet = co_await reading;
    m_loading = false;
    m_failed = !fleet.rows.ok();
    // After a failed read both the rows and m_awaitingUnknown keep the values of the last good
    // one, so they still belong together.
    if (fleet.rows.ok()) {
        m_rows = *fleet.rows;
        m_awaitingUnknown = !fleet.awaitingKnown;
    } else {
        qCWarning(lcPlanning).noquote()
            << u"[Live] live panel rows not read: "_s + fleet.rows.detail();
    }
    Q_EMIT changed();
}

bool PlannerLivePanelController::canSwitch(const LiveDriverStatus &row) const
{
    return m_services.companies.canSwitch(m_session) && !row.driverId.startsWith(u"pc:"_s)
        && !LiveDriverStatus::isUnavailableStubId(row.driverId);
}

QStringList PlannerLivePanelController::switchTargets(const LiveDriverStatus &row) const
{
    QStringList targets = m_services.companies.switchableFor(m_session);
    // removeAll() is case-sensitive, so the row's company is lowered to match the list's spelling.
    targets.removeAll(row.companyId.toLower());
    return targets;
}

bool PlannerLivePanelController::isMidShift(const LiveDriverStatus &row)
{
    // Told by exclusion: a state added to TripState counts as mid-shift unless it is named here.
    return row.tripState != TripState::idle && row.tripState != TripState::tripFinished
        && row.tripState != TripState::unavailable;
}

void PlannerLivePanelController::switchDriver(const LiveDriverStatus &row, const QString &toCompany)
{
    launch(move(row, toCompany));
}

// The row and the company are taken by value: the coroutine outlives the call to switchDriver(),
// and the caller's row may be replaced while it waits.
LaunchedTask PlannerLivePanelController::move(LiveDriverStatus row, QString toCompany)
{
    // A refused move ends here without switched(), so a caller must not wait for the signal after
    // every request.
    const QString phone = LiveDriverStatus::realPhoneFromDriverId(row.driverId);
    if (!canSwitch(row) || phone.isEmpty())
        co_return;
    const bool midShift = isMidShift(row);
    EventLogBackend *const sender = &m_services.fleet.liveStatuses;
    // Built from the row as it stood before the move, so the event carries the company being left.
    const TerminalEvent shiftEnd = logisticsShiftEndOf(row, phone);
    DriverLogisticsSwitch logistics(*sender, m_services.fleet.clock, m_services.companies);
    DriverLogisticsSwitch::Move request{.driverName = row.driverName,
                                        .phone = phone,
                                        .fromCompany = row.companyId,
                                        .toCompany = toCompany,
                                        .midShift = midShift};
    // The hook captures copies and passes them on by value, so the logging coroutine does not
    // depend on the lambda's lifetime.
    if (midShift)
        request.beforeSwitch
            = [sender, shiftEnd] { return logLogisticsShiftEnd(sender, shiftEnd); };
    auto switching = logistics.switchLogistics(request);
    const bool moved = co_await switching;
    Q_EMIT switched(moved, toCompany);
    if (moved)
        launch(load());
}
