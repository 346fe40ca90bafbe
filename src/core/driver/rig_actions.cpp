/*
 * Carries out the changes to a driver's rig: starting and finishing a trip, swapping the truck or
 * chassis, coupling and uncoupling, taking and dropping a container. A spoken action asks its
 * dialogs first, then changes the trip controller, copies the resulting status back into the scene
 * fields, and only then records, sounds and reports the change. The trip status is the authority
 * and the scene fields follow it through syncFieldsFromStatus(). Cargo left with a chassis is kept
 * in the device cache and in the parked rows, which coupling reads back. The silent forms at the
 * end repeat the changes for undo and redo without dialogs or reports.
 */
#include "rig_actions.h"

#include "busy_flag.h"
#include "core/cargo/chassis_container_merge.h"
#include "core/cmr/cmr_cloud_store.h"
#include "core/cmr/cmr_draft_store.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/clock.h"
#include "core/trips/cargo_yard_for_log.h"
#include "core/trips/trip_controller.h"
#include "driver_event_log.h"
#include "driver_logging.h"
#include "driver_screen_controller.h"
#include "driver_sound_service.h"
#include "fleet_report_sender.h"
#include "services/backend/data_sender.h"
#include "shift_scene.h"

using namespace Qt::StringLiterals;

namespace {

// The given value unless it is blank, else the fallback.
QString nonBlankOr(const QString &value, const QString &fallback)
{
    // Blankness is judged on the trimmed text, but the value comes back as given: " 12 " returns "
    // 12 ", while two spaces return the fallback.
    return value.trimmed().isEmpty() ? fallback : value;
}

// Turns an empty text into no value, for calls such as performAction() that take the yard as an
// optional.
std::optional<QString> unlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// One line of a report's extras, with its line break; nothing for an empty value.
void addExtraLine(QString &extra, QString &extraEn, const QString &value, const QString &uk,
                  const QString &en, const QString &unitUk = {}, const QString &unitEn = {})
{
    // Both languages grow together or not at all, so the two texts keep the same lines. Value
    // "2200" with the tare labels adds "Тара: 2200 кг" to one and "Tare: 2200 kg" to the other.
    if (value.isEmpty())
        return;
    extra += uk + value + unitUk + u'\n';
    extraEn += en + value + unitEn + u'\n';
}

// Takes off the line break that addExtraLine() leaves after the last line. "Тип: 40HC" with a line
// break becomes "Тип: 40HC"; a text of blanks only becomes empty. Breaks between lines stay.
QString withoutTrailingBlanks(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// The damage text counts only while the damage mark is set, so a text left in the form without the
// mark is not reported.
void addDamageLine(QString &extra, QString &extraEn, const ContainerPickupResult &result)
{
    if (result.hasDamage)
        addExtraLine(extra, extraEn, result.damageText, u"Пошкодження: "_s, u"Damage: "_s);
}

} // namespace

// m_parked is given m_cargo, so m_cargo has to be constructed first; the order of the members in
// the class decides that, not the order of this list. The company is passed as a callback and so
// is read at each use, not fixed at construction.
RigActions::RigActions(Services services, ShiftScene &scene, Host host, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_scene(scene)
    , m_host(std::move(host))
    , m_cargo(services.preferences, services.clock)
    , m_parked({services.sender, services.positions, services.trip, m_cargo, services.clock},
               [this] { return m_host.situation().companyId; })
    , m_drafts(std::make_unique<CmrDraftStore>(services.preferences, services.clock))
{
}

// Defined here, where CmrDraftStore is a complete type, as the unique_ptr holding it requires for
// deletion.
RigActions::~RigActions() = default;

// The methods below test mounted() before they open a dialog, and again after a wait when a
// further dialog follows.
void RigActions::setPrompts(RigDialogPrompts *dialogs, RigPrompts *questions)
{
    m_dialogs = dialogs;
    m_questions = questions;
}

TripAction RigActions::tripActionFor(VehicleTileAction action)
{
    // There is no default case, so a compiler that checks enum switches can point out a tile
    // action added later. The return after the switch is reached only by a value outside the
    // listed ones.
    switch (action) {
    case VehicleTileAction::swapTruck:
        return TripAction::swapTruck;
    case VehicleTileAction::coupleChassis:
        return TripAction::couple;
    case VehicleTileAction::uncoupleChassis:
        return TripAction::uncouple;
    case VehicleTileAction::swapChassis:
        return TripAction::swapChassis;
    case VehicleTileAction::pickupContainer:
        return TripAction::pickupContainer;
    case VehicleTileAction::dropContainer:
        return TripAction::dropContainer;
    }
    return TripAction::swapTruck;
}

Guarded<> RigActions::handleVehicleTileAction(VehicleTileAction action)
{
    auto handling = handleTripAction(tripActionFor(action));
    co_await handling;
}

// Start and finish are handled before the test for an open trip: a start has to work without one,
// and finishTrip() makes the test itself. The remaining actions pick a member function to run, and
// an action not listed ends quietly.
Guarded<> RigActions::handleTripAction(TripAction action)
{
    if (action == TripAction::shiftStart) {
        auto starting = confirmTripStart();
        co_await starting;
        co_return;
    }
    if (action == TripAction::finishTrip) {
        auto finishing = finishTrip();
        co_await finishing;
        co_return;
    }
    // The rig menus do nothing until a trip is started.
    if (!m_services.trip.isTripOpen()) {
        // The redraw lets the screen show the true state again although nothing was done.
        m_host.refresh();
        co_return;
    }
    Guarded<> (RigActions::*step)() = nullptr;
    switch (action) {
    case TripAction::swapTruck:
        step = &RigActions::swapTruck;
        break;
    case TripAction::swapChassis:
        step = &RigActions::swapChassis;
        break;
    case TripAction::uncouple:
        step = &RigActions::uncouple;
        break;
    case TripAction::couple:
        step = &RigActions::couple;
        break;
    case TripAction::pickupContainer:
        step = &RigActions::pickupContainer;
        break;
    case TripAction::dropContainer:
        step = &RigActions::dropContainer;
        break;
    default:
        co_return;
    }
    auto running = (this->*step)();
    co_await running;
}

// --- The rig numbers ---------------------------------------------------------------------

void RigActions::setTruckField(const QString &internal, const QString &plate)
{
    // Fields hold trimmed upper-case text, so " aa 12 " is stored as "AA 12". Truck and chassis
    // fields are saved at once; the container and seal setters below do not save, so their callers
    // have to persist afterwards.
    m_scene.truckInternal = InputNormalizer::upperTrimmed(internal);
    m_scene.truckPlate = InputNormalizer::upperTrimmed(plate);
    m_host.persistLocalState();
}

// The internal number comes first here, while ChassisCargoCache::Chassis is filled with the plate
// first. Both are strings, so the compiler does not notice a swap.
void RigActions::setChassisField(const QString &internal, const QString &plate)
{
    m_scene.chassisInternal = InputNormalizer::upperTrimmed(internal);
    m_scene.chassisPlate = InputNormalizer::upperTrimmed(plate);
    m_host.persistLocalState();
}

void RigActions::setContainerField(const QString &container)
{
    m_scene.containerNo = InputNormalizer::upperTrimmed(container);
}

void RigActions::setSealField(const QString &seal)
{
    m_scene.sealNo = InputNormalizer::upperTrimmed(seal);
}

// Clears the scene only. The trip keeps its cargo until updateCargo({}, {}) is called, and until
// then a sync from the status can bring the numbers back.
void RigActions::clearContainerAndSealFields()
{
    m_scene.containerNo.clear();
    m_scene.sealNo.clear();
}

void RigActions::syncFieldsFromStatus()
{
    // Without a status the fields stay as they are, so what the driver typed before a trip is not
    // wiped.
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    if (!status)
        return;
    m_scene.truckInternal = InputNormalizer::upperTrimmed(status->truckInternal);
    m_scene.truckPlate = InputNormalizer::upperTrimmed(status->truckPlate);
    m_scene.containerNo = InputNormalizer::upperTrimmed(status->containerNo);
    m_scene.sealNo = InputNormalizer::upperTrimmed(status->sealNo);
    // The chassis goes last because its setter persists the local state; by then the truck,
    // container and seal are already written and are saved with it.
    setChassisField(status->chassisInternal, status->chassisPlate);
}

// False both without a status and with a container number of blanks only. uncoupleWithContainer()
// relies on this test when it reads the status unchecked.
bool RigActions::hasContainerInStatus() const
{
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    return status && !status->containerNo.trimmed().isEmpty();
}

ChassisCargoCache::Chassis RigActions::chassisInField() const
{
    return {m_scene.chassisPlate, m_scene.chassisInternal};
}

// Gathers the gate situation and the status label for cargoYardForLog(), which picks the yard. The
// result may be empty, so callers pass it through unlessEmpty() or give a fallback. The pickup and
// drop methods read it before their trip action, so the action and the later records use one and
// the same yard.
QString RigActions::yardForCargoLog() const
{
    const Situation situation = m_host.situation();
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    return cargoYardForLog(m_services.places,
                           {
                               .engineHasInsideAnchor = situation.engineInside,
                               .engineInsideDisplayName = situation.engineInsideName.trimmed(),
                               .lastGateAction = situation.lastGateAction,
                               .lastGateLocation = situation.lastGateLocation,
                               .statusLocationLabel = status ? status->locationLabel : QString(),
                           });
}

// Starts the time in which containerResurrectBlocked() answers true after a container was dropped
// or cleared. Arming again moves the end to a full span from now. The span's count is handed to
// addSecs, so it must be in seconds.
void RigActions::armContainerDropLock()
{
    m_dropLockUntil = m_services.clock.now().addSecs(dropLockSpan.count());
}

void RigActions::clearContainerDropLock()
{
    m_dropLockUntil.reset();
}

// Gives a new flag working on the host's sending mark. Bound to a const local it lasts until the
// operation ends; a non-const one is released earlier, where reports or dialogs follow.
BusyFlag RigActions::holdSendingLog()
{
    return BusyFlag(this, m_host.setSendingLog);
}

// The comparison is strict, so the lock is already over at its exact end. Without an armed lock
// the answer is false.
bool RigActions::containerResurrectBlocked() const
{
    return m_dropLockUntil && m_services.clock.now() < *m_dropLockUntil;
}

// The common ending of the silent forms. The fields are synced before saving and redrawing, so
// both see the trip's values. Only the container forms ask for new day counters; the chassis forms
// pass false.
void RigActions::settleQuietChange(bool refreshCounts)
{
    syncFieldsFromStatus();
    m_host.persistLocalState();
    if (refreshCounts)
        m_host.refreshDayCounters(true);
    m_host.refresh();
}

// The dialog gets a pointer to the trip's registry, not a copy, so the trip controller has to
// outlive the dialog.
VehicleDialogArguments RigActions::vehicleArguments(const QString &internal,
                                                    const QString &plate) const
{
    const Situation situation = m_host.situation();
    return {
        .companyId = situation.companyId,
        .updatedBy = situation.driverId,
        .internal = internal,
        .plate = plate,
        .registry = &m_services.trip.registry(),
    };
}

// Used for a coupling chosen in the dialog, for a chassis read at a pickup, and for the silent
// form. The parameters are taken by value because the coroutine may still need them after its
// caller's temporaries are gone.
Guarded<bool> RigActions::coupleOnTrip(ChassisCargoCache::Chassis chassis, QString container,
                                       QString seal)
{
    const Situation situation = m_host.situation();
    auto coupling = m_services.trip.coupleChassis({
        .companyId = situation.companyId,
        .driverId = situation.driverId,
        .chassisPlate = chassis.plate,
        .chassisInternal = chassis.internal,
        .containerNo = container,
        .sealNo = seal,
    });
    const bool coupled = co_await coupling;
    co_return coupled;
}

// Records the numbers handed in, not those in the scene, because the fields may already have been
// cleared or synced when this is called.
void RigActions::recordRigChange(DriverActionKind kind, const ChassisCargoCache::Chassis &chassis,
                                 const QString &container, const QString &seal)
{
    m_host.recordAction({.kind = kind,
                         .chassisPlate = chassis.plate,
                         .chassisInternal = chassis.internal,
                         .containerNo = container,
                         .sealNo = seal},
                        std::nullopt);
}

Guarded<> RigActions::sendReport(FleetReportRequest request)
{
    auto sending = m_services.reports.send(std::move(request));
    co_await sending;
}

// --- Trip start and finish ---------------------------------------------------------------

Guarded<> RigActions::confirmTripStart()
{
    if (!mounted())
        co_return;
    // An empty status stands in when there is none, so the dialog then opens with blank numbers.
    const LiveDriverStatus shell = m_services.trip.status().value_or(LiveDriverStatus{});
    // The pair is taken whole from one source. If the fields hold internal "12" and no plate, the
    // dialog opens with "12" and a blank plate, not with the plate of another truck from the
    // status.
    const bool fieldHasTruck = !m_scene.truckPlate.isEmpty() || !m_scene.truckInternal.isEmpty();
    const Situation situation = m_host.situation();
    auto asking = m_dialogs->askTakeTruck(
        vehicleArguments(fieldHasTruck ? m_scene.truckInternal : shell.truckInternal,
                         fieldHasTruck ? m_scene.truckPlate : shell.truckPlate));
    const std::optional<TakeTruckResult> truck = co_await asking;
    if (!truck)
        co_return;
    // The fields get the truck before the trip starts, so they keep the driver's choice even if
    // the start is refused.
    setTruckField(truck->internal, truck->plate);
    const BusyFlag busy = holdSendingLog();
    auto starting = m_services.trip.startTrip({
        .companyId = situation.companyId,
        .driverId = situation.driverId,
        .truckPlate = truck->plate,
        .truckInternal = truck->internal,
        .chassisPlate = m_scene.chassisPlate,
        .chassisInternal = m_scene.chassisInternal,
        .containerNo = m_scene.containerNo,
        .sealNo = m_scene.sealNo,
    });
    co_await starting;
}

Guarded<> RigActions::finishTrip()
{
    if (!m_services.trip.isTripOpen())
        co_return;
    // The pause minutes and the terminal start are read before the finish, while they still belong
    // to the running trip.
    const Situation situation = m_host.situation();
    BusyFlag busy = holdSendingLog();
    auto finishing
        = m_services.trip.finishTrip(situation.pausedMinutes, situation.terminalStartedAt);
    const std::optional<TripReport> report = co_await finishing;
    // The flag covers only the finish itself and is down while the report is being sent. No report
    // means the trip was not finished, and nothing is sent or saved.
    busy.release();
    if (!report)
        co_return;
    auto sending = m_host.sendTripReport(*report);
    co_await sending;
    m_host.persistLocalState();
}

// --- Swaps -------------------------------------------------------------------------------

Guarded<> RigActions::swapTruck()
{
    if (!mounted())
        co_return;
    // A copy, not a reference: it must still show the old truck after the dialogs, when the live
    // status may have changed.
    const std::optional<LiveDriverStatus> status = m_services.trip.status();
    const Situation situation = m_host.situation();
    auto asking = m_dialogs->askTakeTruck(vehicleArguments(
        status ? status->truckInternal : QString(), status ? status->truckPlate : QString()));
    const std::optional<TakeTruckResult> truck = co_await asking;
    // The dialog may have outlived the screen, so mounted() is asked again before the next
    // question is opened.
    if (!truck || !mounted())
        co_return;
    auto confirming = m_questions->confirmSwap({
        .title = S::u(u"🔄 Заміна трака"_s),
        .from = status
            ? DriverScreenController::formatPair(status->truckPlate, status->truckInternal)
            : u"—"_s,
        .to = DriverScreenController::formatPair(truck->plate, truck->internal),
    });
    const bool confirmed = co_await confirming;
    if (!confirmed)
        co_return;
    const BusyFlag busy = holdSendingLog();
    auto swapping = m_services.trip.swapTruck(
        {situation.companyId, situation.driverId, truck->plate, truck->internal});
    co_await swapping;
    // The result of the swap is not looked at; the fields are taken from the status either way, so
    // they show whichever truck the trip now has.
    syncFieldsFromStatus();
}

Guarded<> RigActions::swapChassis()
{
    if (!mounted())
        co_return;
    const std::optional<LiveDriverStatus> status = m_services.trip.status();
    const Situation situation = m_host.situation();
    auto asking = m_dialogs->askCoupleChassis(
        vehicleArguments(m_scene.chassisInternal, m_scene.chassisPlate));
    const std::optional<CoupleChassisResult> chassis = co_await asking;
    if (!chassis || !mounted())
        co_return;
    // Read once, after the first dialog, and used for both the warning and the swap. The container
    // is therefore cleared exactly when the driver was warned of it.
    const bool withContainer = hasContainerInStatus();
    auto confirming = m_questions->confirmSwap({
        .title = S::u(u"🔄 Заміна шасі"_s),
        .from = status
            ? DriverScreenController::formatPair(status->chassisPlate, status->chassisInternal)
            : u"—"_s,
        .to = DriverScreenController::formatPair(chassis->plate, chassis->internal),
        .warning = withContainer
            ? S::u(u"Контейнер залишиться на старому шасі — поля контейнера будуть очищені."_s)
            : QString(),
    });
    const bool confirmed = co_await confirming;
    if (!confirmed)
        co_return;
    const BusyFlag busy = holdSendingLog();
    auto swapping = m_services.trip.swapChassis({
        .companyId = situation.companyId,
        .driverId = situation.driverId,
        .chassisPlate = chassis->plate,
        .chassisInternal = chassis->internal,
        .clearContainer = withContainer,
    });
    co_await swapping;
    syncFieldsFromStatus();
}

// --- Uncoupling --------------------------------------------------------------------------

Guarded<> RigActions::uncouple()
{
    // The container decides the path: with one, the driver is asked whether it stays on the
    // chassis; without one, the uncoupling runs without a question.
    Guarded<> step = hasContainerInStatus() ? uncoupleWithContainer() : uncoupleEmpty();
    co_await step;
}

Guarded<> RigActions::uncoupleWithContainer()
{
    if (!mounted())
        co_return;
    // uncouple() comes here only with a container in the status, so there is a value to read. The
    // copy keeps the old numbers for the record and the report after the status has changed.
    const LiveDriverStatus before = *m_services.trip.status();
    auto asking = m_questions->askUncouple({before.containerNo});
    const std::optional<UncoupleChoice> choice = co_await asking;
    if (!choice)
        co_return;
    const bool keep = *choice == UncoupleChoice::keep;
    const QString plate = before.chassisPlate;
    const QString internal = before.chassisInternal;
    // Keeping parks the chassis with its container and seal; otherwise both are blank from here
    // on, in the parked row, the record and the report alike.
    const QString container = keep ? before.containerNo : QString();
    const QString seal = keep ? before.sealNo : QString();
    // Parked first, while the trip still has the chassis coupled.
    auto parking = m_parked.park({plate, internal}, container, seal);
    co_await parking;
    BusyFlag busy = holdSendingLog();
    if (!keep) {
        clearContainerAndSealFields();
        auto clearing = m_services.trip.updateCargo({}, {});
        co_await clearing;
    }
    setChassisField({}, {});
    // Cleared a second time because the wait above lets other code run, which may have filled the
    // fields again.
    if (!keep)
        clearContainerAndSealFields();
    auto uncoupling = m_services.trip.performAction(TripAction::uncouple);
    const bool ok = co_await uncoupling;
    // Runs before the result is tested: the chassis fields were blanked in advance, and after a
    // refused uncoupling this brings back what the status still holds.
    syncFieldsFromStatus();
    busy.release();
    if (!ok)
        co_return;
    recordRigChange(DriverActionKind::uncoupleChassis, {plate, internal}, container, seal);
    m_services.sounds.play(DriverSound::uncoupleChassis);
    m_host.persistLocalState();
    m_host.pushLiveStatus();
    auto reporting = sendReport({
        .event = ReportEventId::chassisUncouple,
        .title = u"🔓 ВІДЧЕПИТИ ШАСІ"_s,
        .titleEn = u"🔓 Chassis uncoupled"_s,
        .chassis = DriverScreenController::formatPair(plate, internal),
        .containers = container,
        .seals = seal,
        .extra = keep ? u"Контейнер залишено на шасі (кеш для наступного водія)"_s
                      : u"Контейнер знято зі статусу перед відчепленням шасі"_s,
        .extraEn = keep ? u"Container left on chassis (cache for next driver)"_s
                        : u"Container cleared from status before chassis uncouple"_s,
    });
    co_await reporting;
    // The next carrier is asked for only if a container stayed on the chassis. The flags stamp an
    // uncoupling, not a drop.
    if (keep && !container.trimmed().isEmpty() && mounted()) {
        auto handing = promptCmrContainerHandoff(container, false, true);
        co_await handing;
    }
}

Guarded<> RigActions::uncoupleEmpty()
{
    const std::optional<LiveDriverStatus> before = m_services.trip.status();
    BusyFlag busy = holdSendingLog();
    // Without a status there is no chassis to park, but the uncoupling is still tried.
    if (before) {
        auto parking = m_parked.park({before->chassisPlate, before->chassisInternal},
                                     before->containerNo, before->sealNo);
        co_await parking;
    }
    auto uncoupling = m_services.trip.performAction(TripAction::uncouple);
    const bool ok = co_await uncoupling;
    if (ok) {
        syncFieldsFromStatus();
        m_host.persistLocalState();
        m_host.pushLiveStatus();
    }
    busy.release();
    if (!ok)
        co_return;
    // The numbers come from the copy taken before the uncoupling, since the live status may no
    // longer name the chassis. Without a status they are blank.
    const LiveDriverStatus shell = before.value_or(LiveDriverStatus{});
    recordRigChange(DriverActionKind::uncoupleChassis, {shell.chassisPlate, shell.chassisInternal},
                    shell.containerNo, shell.sealNo);
    m_services.sounds.play(DriverSound::uncoupleChassis);
    auto reporting = sendReport({
        .event = ReportEventId::chassisUncouple,
        .title = u"🔓 ВІДЧЕПИТИ ШАСІ"_s,
        .titleEn = u"🔓 Chassis uncoupled"_s,
        .chassis = DriverScreenController::formatPair(shell.chassisPlate, shell.chassisInternal),
    });
    co_await reporting;
}

// --- Coupling ----------------------------------------------------------------------------

Guarded<bool> RigActions::ensureTripForVehicleOps()
{
    // An open trip is enough. Otherwise one is started with the truck of the status, or with the
    // one in the fields if the status plate is blank; with neither plate the answer is false and
    // couple() stops. Status plate "" and field "AA12" start the trip with "AA12".
    if (m_services.trip.isTripOpen())
        co_return true;
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    const QString statusPlate = status ? status->truckPlate.trimmed() : QString();
    const QString plate = nonBlankOr(statusPlate, m_scene.truckPlate.trimmed());
    if (plate.isEmpty())
        co_return false;
    const Situation situation = m_host.situation();
    const QString statusInternal = status ? status->truckInternal : QString();
    auto starting = m_services.trip.startTrip({
        .companyId = situation.companyId,
        .driverId = situation.driverId,
        .truckPlate = plate,
        .truckInternal = nonBlankOr(statusInternal, m_scene.truckInternal),
        .chassisPlate = m_scene.chassisPlate,
        .chassisInternal = m_scene.chassisInternal,
        .containerNo = m_scene.containerNo,
        .sealNo = m_scene.sealNo,
    });
    const bool started = co_await starting;
    co_return started;
}

// An empty optional means the driver cancelled and couple() must stop. A cargo with blank numbers
// means going on without a choice, and couple() then falls back to the container the trip already
// has.
Guarded<std::optional<RigActions::CoupledCargo>>
RigActions::chooseCoupledCargo(CoupleChassisResult chosen)
{
    const ChassisCargoCache::Chassis chassis{chosen.plate, chosen.internal};
    auto readingParked = m_parked.parkedCargo(chassis);
    ChassisCargoCache::Cargo remembered = co_await readingParked;
    // The device cache overrides the parked row, value by value. Row "A" and device "B" give "B";
    // a blank on the device leaves "A".
    if (const std::optional<ChassisCargoCache::Cargo> device = m_cargo.load(chassis)) {
        remembered.container = nonBlankOr(device->container, remembered.container);
        remembered.seal = nonBlankOr(device->seal, remembered.seal);
    }
    const QString scannedContainer = InputNormalizer::upperTrimmed(chosen.container);
    const QString scannedSeal = InputNormalizer::upperTrimmed(chosen.seal);
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    // A status counts even when its container is blank; the field is used only when there is no
    // status. Status "" and field "ABCU1" give no trip container.
    const QString tripContainer
        = InputNormalizer::upperTrimmed(status ? status->containerNo : m_scene.containerNo);
    const QString tripSeal
        = InputNormalizer::upperTrimmed(status ? status->sealNo : m_scene.sealNo);
    // A container scanned now outranks the remembered one and also sets autoTakeRemembered. Scan
    // "abcu1" with "XYZU2" remembered is passed on as "ABCU1" with the mark set; without a scan
    // "XYZU2" is passed with the mark off.
    const ChassisContainerMergeDecision decision = ChassisContainerMerge::decide({
        .tripContainer = tripContainer,
        .tripSeal = tripSeal,
        .rememberedContainer = nonBlankOr(scannedContainer, remembered.container),
        .rememberedSeal = nonBlankOr(scannedSeal, remembered.seal),
        .autoTakeRemembered = !scannedContainer.isEmpty(),
    });
    const CoupledCargo fromTrip{decision.tripContainer, decision.tripSeal};
    const CoupledCargo fromRemembered{decision.rememberedContainer, decision.rememberedSeal};
    switch (decision.outcome) {
    case ChassisContainerMergeOutcome::none:
        co_return CoupledCargo{};
    case ChassisContainerMergeOutcome::keepTrip:
        co_return fromTrip;
    case ChassisContainerMergeOutcome::takeDb:
        co_return fromRemembered;
    case ChassisContainerMergeOutcome::askTakeDb: {
        if (!mounted())
            co_return CoupledCargo{};
        auto asking = m_questions->askTakeRememberedContainer(
            {chosen.plate, decision.rememberedContainer, decision.rememberedSeal});
        const std::optional<bool> take = co_await asking;
        // A closed dialog counts as no, and the answer is a blank cargo, so the coupling itself
        // still goes on.
        if (!take.value_or(false))
            co_return CoupledCargo{};
        // The driver's answer uses up the cached entry. couple() saves the cargo under this
        // chassis again after the coupling.
        m_cargo.clear(chassis);
        co_return fromRemembered;
    }
    case ChassisContainerMergeOutcome::askConflict: {
        if (!mounted())
            co_return CoupledCargo{};
        auto asking = m_questions->askContainerConflict({decision.tripContainer, decision.tripSeal,
                                                         decision.rememberedContainer,
                                                         decision.rememberedSeal});
        const std::optional<ContainerConflictChoice> choice = co_await asking;
        // Here closing the dialog is the same as cancel and stops the whole coupling, because
        // neither of two different containers may be chosen for the driver.
        if (!choice || *choice == ContainerConflictChoice::cancel)
            co_return std::nullopt;
        if (*choice == ContainerConflictChoice::trip)
            co_return fromTrip;
        m_cargo.clear(chassis);
        co_return fromRemembered;
    }
    }
    co_return CoupledCargo{};
}

// Runs from questions to changes: trip, chassis, distance, cargo, and only then the coupling
// itself. The trip is made ready first because the coupling is written into it.
Guarded<> RigActions::couple()
{
    if (!m_host.situation().shiftOpen)
        co_return;
    auto ensuring = ensureTripForVehicleOps();
    const bool tripReady = co_await ensuring;
    if (!tripReady || !mounted())
        co_return;
    auto asking = m_dialogs->askCoupleChassis(
        vehicleArguments(m_scene.chassisInternal, m_scene.chassisPlate));
    const std::optional<CoupleChassisResult> chosen = co_await asking;
    if (!chosen)
        co_return;
    const QString internal = chosen->internal;
    const QString plate = chosen->plate;
    setChassisField(internal, plate);
    auto measuring = m_parked.distanceFromParked({plate, internal});
    const std::optional<double> metres = co_await measuring;
    // Asked only beyond the limit, not at it. A chassis without a known parked distance raises no
    // question.
    if (metres && *metres > ParkedChassisRows::mismatchMetres) {
        if (!mounted())
            co_return;
        auto confirming = m_questions->confirmChassisHere({*metres});
        const bool here = co_await confirming;
        if (!here)
            co_return;
    }
    auto choosing = chooseCoupledCargo(*chosen);
    const std::optional<CoupledCargo> cargo = co_await choosing;
    if (!cargo)
        co_return;
    // A blank cargo leaves the container and seal fields alone, so that going on without a choice
    // does not wipe them.
    if (!cargo->container.isEmpty()) {
        setContainerField(cargo->container);
        setSealField(cargo->seal);
    }
    const ContainerDetails scanned{chosen->containerType, chosen->tareKg, chosen->maxGrossKg,
                                   chosen->payloadKg, chosen->volumeM3};
    // Each detail is replaced only if the scan read it. A scan with just a tare of "2200" changes
    // the tare and keeps the known type, weights and volume.
    m_details.type = nonBlankOr(scanned.type, m_details.type);
    m_details.tareKg = nonBlankOr(scanned.tareKg, m_details.tareKg);
    m_details.maxGrossKg = nonBlankOr(scanned.maxGrossKg, m_details.maxGrossKg);
    m_details.payloadKg = nonBlankOr(scanned.payloadKg, m_details.payloadKg);
    m_details.volumeM3 = nonBlankOr(scanned.volumeM3, m_details.volumeM3);
    m_host.refresh();
    BusyFlag busy = holdSendingLog();
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    // The chosen cargo wins, else the container the trip already carries is coupled with the
    // chassis. The status is used only up to the next wait, so a reference is enough here.
    const QString container = nonBlankOr(
        cargo->container,
        InputNormalizer::upperTrimmed(status ? status->containerNo : m_scene.containerNo));
    const QString seal = nonBlankOr(
        cargo->seal, InputNormalizer::upperTrimmed(status ? status->sealNo : m_scene.sealNo));
    auto coupling = coupleOnTrip({plate, internal}, container, seal);
    const bool ok = co_await coupling;
    if (!container.isEmpty()) {
        setContainerField(container);
        setSealField(seal);
        m_cargo.save({plate, internal}, container, seal);
    }
    // Done before the result is tested, so after a refused coupling the fields again follow the
    // status, not the dialog.
    syncFieldsFromStatus();
    busy.release();
    if (!ok)
        co_return;
    recordRigChange(DriverActionKind::coupleChassis, {plate, internal}, container, seal);
    m_services.sounds.play(DriverSound::coupleChassis);
    // The chassis is no longer standing parked, so its marker goes, but only after the coupling
    // was taken.
    auto unparking = m_parked.clearMarker({plate, internal});
    co_await unparking;
    m_host.persistLocalState();
    m_host.pushLiveStatus();
    const QString photo = chosen->ocrPhotoPath.trimmed();
    auto reporting = sendReport({
        .event = ReportEventId::chassisCouple,
        .title = u"🔗 ПРИЧЕПИТИ ШАСІ"_s,
        .titleEn = u"🔗 Chassis coupled"_s,
        .chassis = DriverScreenController::formatPair(plate, internal),
        .containers = container,
        .seals = seal,
        .imageFiles = photo.isEmpty() ? QStringList() : QStringList{photo},
    });
    co_await reporting;
}

// --- Containers --------------------------------------------------------------------------

Guarded<std::optional<ContainerPickupResult>> RigActions::askContainer(bool isDrop)
{
    if (!mounted())
        co_return std::nullopt;
    // The dialog starts from the container and seal in the fields. Pickup and drop share it, and
    // isDrop tells it which one is meant.
    auto asking = m_dialogs->askContainerPickup({m_scene.containerNo, m_scene.sealNo, isDrop});
    const std::optional<ContainerPickupResult> result = co_await asking;
    co_return result;
}

Guarded<> RigActions::pickupContainer()
{
    auto asking = askContainer(false);
    const std::optional<ContainerPickupResult> result = co_await asking;
    if (!result)
        co_return;
    Situation situation = m_host.situation();
    // A pickup starts the terminal clock if none is running; a running one keeps its start time.
    if (!situation.terminalStartedAt)
        m_host.startTerminalClock();
    setContainerField(result->containers);
    setSealField(result->seals);
    m_details = {result->containerType, result->tareKg, result->maxGrossKg, result->payloadKg,
                 result->volumeM3};
    auto loading = m_services.trip.updateCargo(result->containers, result->seals);
    co_await loading;
    // A pickup ends the lock of an earlier drop, or the new container would still count as
    // blocked.
    clearContainerDropLock();
    const QString yard = yardForCargoLog();
    auto picking = m_services.trip.performAction(TripAction::pickupContainer, result->containers,
                                                 unlessEmpty(yard));
    co_await picking;
    // The situation is a snapshot, so it is taken again after the waits. The leg is stamped with
    // the yard, or with the last gate if no yard was found.
    situation = m_host.situation();
    m_drafts->stampLegTime(result->containers, nonBlankOr(yard, situation.lastGateLocation),
                           situation.driverId, {.tookContainer = m_services.clock.now()});

    // The form may also carry a chassis number. A half that is blank there is filled from the
    // status.
    if (!result->chassisPlate.isEmpty() || !result->chassisInternal.isEmpty()) {
        const std::optional<LiveDriverStatus> status = m_services.trip.status();
        const QString plate
            = nonBlankOr(result->chassisPlate, status ? status->chassisPlate : QString());
        const QString internal
            = nonBlankOr(result->chassisInternal, status ? status->chassisInternal : QString());
        if (!plate.isEmpty() || !internal.isEmpty()) {
            // Remembered for this chassis on the device, so that coupling it later can offer the
            // container.
            m_cargo.save({plate, internal}, result->containers, result->seals);
            // With no chassis plate in the status the chassis is coupled. If the form names a
            // different one, it is swapped. If the numbers are the same, the trip's chassis stays
            // untouched.
            if (!status || status->chassisPlate.trimmed().isEmpty()) {
                setChassisField(internal, plate);
                auto coupling = coupleOnTrip({plate, internal}, result->containers, result->seals);
                // Only the halves given in the form are compared, as exact text. A form with just
                // plate "AA1" does not differ from a status with "AA1" and internal "7", since the
                // blank internal number is passed over.
                co_await coupling;
            } else if ((!result->chassisPlate.isEmpty()
                        && result->chassisPlate != status->chassisPlate)
                       || (!result->chassisInternal.isEmpty()
                           && result->chassisInternal != status->chassisInternal)) {
                setChassisField(internal, plate);
                auto swapping = m_services.trip.swapChassis({
                    .companyId = situation.companyId,
                    .driverId = situation.driverId,
                    .chassisPlate = plate,
                    .chassisInternal = internal,
                    .clearContainer = false,
                });
                co_await swapping;
                // The picked cargo is written once more after the swap, so the trip holds it
                // whatever the swap did to the cargo. clearContainer is off for the same reason.
                auto reloading = m_services.trip.updateCargo(result->containers, result->seals);
                co_await reloading;
            }
        }
    }
    syncFieldsFromStatus();
    m_host.persistLocalState();
    m_host.pushLiveStatus();

    const bool damaged = result->hasDamage && !result->damageText.isEmpty();
    // Damage gets a journal entry of its own, besides its line in the report. A damage mark
    // without a text is not journalled.
    if (damaged) {
        auto logging = m_services.eventLog.write({
            .eventType = u"CONTAINER_DAMAGE"_s,
            .terminalName = S::u(u"Пошкодження контейнера"_s),
            .addressGps = result->damageText,
            .containerNo = result->containers,
        });
        co_await logging;
    }
    const QStringList photos = result->reportPhotoPaths();
    QString extra;
    QString extraEn;
    addExtraLine(extra, extraEn, result->containerType, u"Тип: "_s, u"Type: "_s);
    addExtraLine(extra, extraEn, result->tareKg, u"Тара: "_s, u"Tare: "_s, u" кг"_s, u" kg"_s);
    addExtraLine(extra, extraEn, result->payloadKg, u"Вантажопідйомність: "_s, u"Payload: "_s,
                 u" кг"_s, u" kg"_s);
    addExtraLine(extra, extraEn, result->volumeM3, u"Кубатура: "_s, u"Cubage: "_s, u" m³"_s,
                 u" m³"_s);
    addExtraLine(extra, extraEn, result->maxGrossKg, u"Макс. вага (CSC): "_s,
                 u"Max gross (CSC): "_s, u" кг"_s, u" kg"_s);
    // A form with only an internal chassis number adds no chassis line, as the plate decides.
    if (!result->chassisPlate.isEmpty()) {
        addExtraLine(
            extra, extraEn,
            DriverScreenController::formatPair(result->chassisPlate, result->chassisInternal),
            u"Шасі (з фото): "_s, u"Chassis (photo): "_s);
    }
    addDamageLine(extra, extraEn, *result);
    // With three photos the lines begin "Фото: 3" and "Photos: 3"; without photos there is no
    // line.
    if (!photos.isEmpty()) {
        const QString count = QString::number(photos.size());
        extra += u"Фото: "_s + count + u" шт (контейнер/пломба/пошкодження)"_s + u'\n';
        extraEn += u"Photos: "_s + count + u'\n';
    }
    // Read anew because the driver may have passed a gate during the waits above. Without a gate
    // the report names a plain terminal in each language.
    const QString lastGate = m_host.situation().lastGateLocation;
    auto reporting = sendReport({
        .event = ReportEventId::containerTake,
        .title = u"📥 ВЗЯВ КОНТЕЙНЕР"_s,
        .titleEn = u"📥 Container picked up"_s,
        .containers = result->containers,
        .seals = result->seals,
        .extra = withoutTrailingBlanks(extra),
        .extraEn = withoutTrailingBlanks(extraEn),
        .locationName = nonBlankOr(lastGate, u"Термінал"_s),
        .locationNameEn = nonBlankOr(lastGate, u"Terminal"_s),
        .imageFiles = photos,
    });
    co_await reporting;
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    // The chassis is taken from the status as it stands now, so the record includes a coupling or
    // swap made in this pickup.
    recordRigChange(
        DriverActionKind::pickupContainer,
        {status ? status->chassisPlate : QString(), status ? status->chassisInternal : QString()},
        result->containers, result->seals);
    m_services.sounds.play(DriverSound::containerTook);
    m_host.refreshDayCounters(true);
    m_host.refresh();
}

Guarded<> RigActions::dropContainer()
{
    auto asking = askContainer(true);
    const std::optional<ContainerPickupResult> result = co_await asking;
    if (!result)
        co_return;
    const QStringList photos = result->reportPhotoPaths();
    QString extra;
    QString extraEn;
    addDamageLine(extra, extraEn, *result);
    BusyFlag busy = holdSendingLog();
    const QString yard = yardForCargoLog();
    const QString container = result->containers;
    const std::optional<LiveDriverStatus> before = m_services.trip.status();
    // The number in the form wins, else the one in the status. A blank form with "ABCU1" in the
    // status drops "ABCU1"; if both are blank, the method ends before anything is changed.
    const QString dropped
        = nonBlankOr(container.trimmed(), before ? before->containerNo.trimmed() : QString());
    if (dropped.isEmpty())
        co_return;
    auto dropping
        = m_services.trip.performAction(TripAction::dropContainer, dropped, unlessEmpty(yard));
    const bool ok = co_await dropping;
    clearContainerAndSealFields();
    m_details = {};
    armContainerDropLock();
    // The sync follows the clearing, so the fields end up with whatever the trip status holds
    // after the attempt, also when the drop was refused.
    syncFieldsFromStatus();
    busy.release();
    if (!ok)
        co_return;
    // Forgets the container for this chassis on the device; otherwise the next coupling would
    // offer the dropped one again.
    m_cargo.clear(chassisInField());
    auto unloading = m_services.trip.updateCargo({}, {});
    co_await unloading;
    m_scene.containerNo.clear();
    recordRigChange(DriverActionKind::dropContainer,
                    {m_scene.chassisPlate, m_scene.chassisInternal}, container, result->seals);
    m_scene.sealNo.clear();
    syncFieldsFromStatus();
    m_host.persistLocalState();
    auto freeing = m_parked.clearContainer(container);
    co_await freeing;
    // Builds the final status by hand: no container or seal, still coupled, last action the drop,
    // and the yard as label unless it is blank. It is set locally and then pushed, so the same
    // status goes to both.
    if (const std::optional<LiveDriverStatus> shell = m_services.trip.status()) {
        const LiveDriverStatus landed
            = shell->copyWith({.containerNo = QString(),
                               .sealNo = QString(),
                               .tripState = TripState::coupled,
                               .lastAction = TripAction::dropContainer,
                               .locationLabel = nonBlankOr(yard, shell->locationLabel)},
                              m_services.clock.now());
        m_services.trip.setStatus(landed);
        auto pushing = m_services.sender.pushLiveStatus(landed);
        co_await pushing;
    }
    auto reporting = sendReport({
        .event = ReportEventId::containerDrop,
        .title = u"📤 ВІДДАВ КОНТЕЙНЕР"_s,
        .titleEn = u"📤 Container dropped"_s,
        .containers = container,
        .seals = result->seals,
        .extra = withoutTrailingBlanks(extra),
        .extraEn = withoutTrailingBlanks(extraEn),
        .imageFiles = photos,
    });
    co_await reporting;
    m_services.sounds.play(DriverSound::containerDropped);
    m_host.refreshDayCounters(true);
    // Two more dialogs follow, and the screen may close before either, so mounted() is asked ahead
    // of each. The report and the counters are finished by then and do not depend on it.
    if (!mounted())
        co_return;
    auto handing = promptCmrContainerHandoff(container, true, false);
    co_await handing;
    if (!mounted())
        co_return;
    auto telling = m_questions->showDropReportNotice();
    co_await telling;
}

// --- CMR hand-off ------------------------------------------------------------------------

Guarded<> RigActions::promptCmrContainerHandoff(QString container, bool stampDropHandover,
                                                bool stampUncoupled)
{
    // Drafts are looked up by the trimmed upper-case number, so the same key serves the question,
    // the hand-off and the reload. A blank number asks nothing.
    const QString key = InputNormalizer::upperTrimmed(container);
    if (key.isEmpty() || !mounted())
        co_return;
    auto asking = m_questions->askNextCarrier(key);
    const std::optional<CmrNextCarrier> answer = co_await asking;
    // A form closed without an answer still announces a next carrier, to be named later.
    CmrNextCarrier carrier = answer.value_or(CmrNextCarrier{});
    if (!answer)
        carrier.pending = true;
    const Situation situation = m_host.situation();
    const std::optional<CmrDraftRecord> stored = m_drafts->applyContainerHandoff({
        .companyId = situation.companyId,
        .container = key,
        .locationLabel = situation.lastGateLocation,
        .nextCarrier = carrier,
        .phone = situation.driverId,
        .stampDropHandover = stampDropHandover,
        .stampUncoupled = stampUncoupled,
    });
    // Without a stored local draft there is nothing to send to the cloud, so the failure is logged
    // and the method ends.
    if (!stored) {
        qCWarning(lcDriver).noquote()
            << u"[CMR] B158 handoff failed: the draft of %1 was not stored"_s.arg(key);
        co_return;
    }
    // Read back after the hand-off, so the cloud gets the draft with the carrier and the stamps in
    // it.
    if (const std::optional<CmrDraftRecord> draft = m_drafts->loadByContainer(key)) {
        // The store is a local of this coroutine, so it lives on through the wait for its own
        // save. The save goes under the draft's owner phone, or the driver's id if that is blank.
        CmrCloudStore cloud(m_services.sender, *m_drafts, m_services.clock);
        auto saving = cloud.save(draft->blankKind, draft->document,
                                 nonBlankOr(draft->ownerPhone, situation.driverId));
        co_await saving;
    }
    m_host.refresh();
}

// --- Quiet forms for undo and redo -------------------------------------------------------

Guarded<> RigActions::silentClearContainer(bool asUndoTake)
{
    // Copied because the entry and the drop below need the old container after the trip has
    // changed. With a status its number is used even if blank; the field serves only without one.
    const std::optional<LiveDriverStatus> status = m_services.trip.status();
    const QString container = (status ? status->containerNo : m_scene.containerNo).trimmed();
    const QString yard = yardForCargoLog();
    // Undoing a pickup is journalled as a cancelled pickup, not as a drop, and performs no drop
    // action on the trip. Without a container number there is no entry, but the cargo is emptied
    // all the same.
    if (asUndoTake) {
        if (!container.isEmpty()) {
            const QString shownTruck = status ? status->displayTruck() : QString();
            auto logging = m_services.eventLog.write({
                .eventType = S::u(u"↩ СКАСОВАНО ВЗЯТТЯ КОНТЕЙНЕРА"_s),
                .terminalName = nonBlankOr(yard, nonBlankOr(shownTruck, u"—"_s)),
                .coordinates = status ? status->coordinates : QString(),
                .addressGps = nonBlankOr(yard, u"undo take"_s),
                .containerNo = container,
            });
            co_await logging;
        }
        auto unloading = m_services.trip.updateCargo({}, {});
        // With no container to drop, the fields and the cargo are emptied and the lock is armed,
        // but no drop is performed. The return skips the chassis cache and the day counters, which
        // stay as they were.
        co_await unloading;
    } else if (container.isEmpty()) {
        clearContainerAndSealFields();
        auto unloading = m_services.trip.updateCargo({}, {});
        co_await unloading;
        armContainerDropLock();
        syncFieldsFromStatus();
        m_host.persistLocalState();
        co_return;
    } else {
        auto dropping = m_services.trip.performAction(TripAction::dropContainer, container,
                                                      unlessEmpty(yard));
        co_await dropping;
    }
    clearContainerAndSealFields();
    auto unloading = m_services.trip.updateCargo({}, {});
    co_await unloading;
    // The lock is armed before the final sync, so the cleared container already counts as blocked
    // when the host redraws.
    armContainerDropLock();
    m_cargo.clear(chassisInField());
    settleQuietChange(true);
}

// Puts back the container of a recorded action; a record without one changes nothing. The cargo is
// written before the pickup action, in the same order as pickupContainer().
Guarded<> RigActions::silentRestoreContainer(DriverActionRecord record)
{
    const QString container = record.containerNo.trimmed();
    if (container.isEmpty())
        co_return;
    const QString yard = yardForCargoLog();
    auto loading = m_services.trip.updateCargo(container, record.sealNo);
    co_await loading;
    // The clearing being reversed armed the lock, so it has to be lifted or the restored container
    // would count as blocked.
    clearContainerDropLock();
    setContainerField(container);
    if (!record.sealNo.trimmed().isEmpty())
        setSealField(record.sealNo);
    auto picking
        = m_services.trip.performAction(TripAction::pickupContainer, container, unlessEmpty(yard));
    co_await picking;
    settleQuietChange(true);
}

Guarded<> RigActions::silentUncoupleChassis(bool keepContainer)
{
    // The copy keeps the container and seal for the steps after the uncoupling. Without a status
    // there is nothing to uncouple.
    const std::optional<LiveDriverStatus> status = m_services.trip.status();
    if (!status)
        co_return;
    if (!keepContainer) {
        clearContainerAndSealFields();
        auto unloading = m_services.trip.updateCargo({}, {});
        co_await unloading;
    }
    const QString container = keepContainer ? status->containerNo : QString();
    const QString seal = keepContainer ? status->sealNo : QString();
    setChassisField({}, {});
    auto uncoupling = m_services.trip.performAction(TripAction::uncouple);
    co_await uncoupling;
    // A kept container stays with the trip, not with the chassis: its cargo is written again after
    // the uncoupling, whatever that left there. uncoupleWithContainer() differs, as it parks a
    // kept container with the chassis.
    if (keepContainer && !container.trimmed().isEmpty()) {
        auto loading = m_services.trip.updateCargo(container, seal);
        co_await loading;
        setContainerField(container);
        if (!seal.trimmed().isEmpty())
            setSealField(seal);
    }
    settleQuietChange(false);
}

// One of the two chassis numbers is enough; a record without both changes nothing. The chassis is
// coupled with the recorded container and seal, and a blank container leaves those fields to the
// sync at the end.
Guarded<> RigActions::silentCoupleChassis(DriverActionRecord record)
{
    const QString plate = record.chassisPlate.trimmed();
    const QString internal = record.chassisInternal.trimmed();
    if (plate.isEmpty() && internal.isEmpty())
        co_return;
    auto coupling = coupleOnTrip({plate, internal}, record.containerNo, record.sealNo);
    co_await coupling;
    setChassisField(internal, plate);
    if (!record.containerNo.trimmed().isEmpty()) {
        setContainerField(record.containerNo);
        if (!record.sealNo.trimmed().isEmpty())
            setSealField(record.sealNo);
    }
    // No container was taken or dropped as an action of its own, so the day counters are not
    // refreshed.
    settleQuietChange(false);
}
