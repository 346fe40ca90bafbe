/*
 * Holds the rig numbers shown on the screen and the ways they change: typed or chosen values, a
 * photo scan, or a copy of the live status. Setters write into the shared ShiftScene, and the host
 * callbacks then save or repaint it. A scanned plate may also start a background registry lookup
 * that fills in the missing board number. The remaining methods package the same state for
 * dialogs, the undo record and the fleet report.
 */
#include "rig_context.h"

#include "busy_flag.h"
#include "core/models/common/input_normalizer.h"
#include "core/recognition/cargo_ocr_multi_result.h"
#include "core/reports/rig_report_text.h"
#include "core/trips/trip_controller.h"
#include "fleet_report_sender.h"
#include "services/backend/data_sender.h"
#include "shift_scene.h"

// The parked rows receive m_cargo, so m_cargo has to stay declared before m_parked. The company id
// is passed as a lambda and read at each call, because it can change after construction.
RigContext::RigContext(Services services, ShiftScene &scene, Host host, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_scene(scene)
    , m_host(std::move(host))
    , m_cargo(services.preferences, services.clock)
    , m_parked({services.sender, services.positions, services.trip, m_cargo, services.clock},
               [this] { return situation().companyId; })
{
}

// Both pointers are kept as QPointers, which become null when the screen's objects are destroyed;
// mounted() relies on that.
void RigContext::setPrompts(RigDialogPrompts *dialogs, RigPrompts *questions)
{
    m_dialogs = dialogs;
    m_questions = questions;
}

// The parameters run internal, plate, but setValues takes plate, internal. Both are plain strings,
// so the compiler will not notice a swapped pair.
void RigContext::setTruckField(const QString &internal, const QString &plate)
{
    m_scene.rig.truck.setValues(plate, internal);
    m_host.persistLocalState();
}

void RigContext::setChassisField(const QString &internal, const QString &plate)
{
    m_scene.rig.chassis.setValues(plate, internal);
    m_host.persistLocalState();
}

// Unlike the truck and chassis setters, this one and the seal's do not save the local state; the
// caller has to do so, for instance through settleQuietChange.
void RigContext::setContainerField(const QString &container)
{
    m_scene.rig.container.setPrimaryValue(container);
}

void RigContext::setSealField(const QString &seal)
{
    m_scene.rig.seal.setPrimaryValue(seal);
}

void RigContext::clearContainerAndSealFields()
{
    m_scene.rig.container.clearPrimary();
    m_scene.rig.seal.clearPrimary();
}

// Spreads the scan over the fields, repaints once after the loop, and announces the count only
// above one: a count of 2 emits scanFilled(2), a count of 1 emits nothing.
void RigContext::applyCargoScan(const CargoOcrMultiResult &scan)
{
    for (auto found = scan.results.cbegin(); found != scan.results.cend(); ++found) {
        const QString &value = found.value().value;
        switch (found.key()) {
        case CargoFieldKind::truck:
            applyScannedPlate(VehicleType::truck, value);
            break;
        case CargoFieldKind::chassis:
            applyScannedPlate(VehicleType::chassis, value);
            break;
        case CargoFieldKind::container:
            m_scene.rig.container.applyValue(value);
            break;
        case CargoFieldKind::seal:
            m_scene.rig.seal.applyValue(value);
            break;
        }
    }
    m_host.refresh();
    if (const int filled = scan.count(); filled > 1)
        Q_EMIT scanFilled(filled);
}

void RigContext::applyScannedPlate(VehicleType type, const QString &plate)
{
    RigUnit &unit = type == VehicleType::truck ? m_scene.rig.truck : m_scene.rig.chassis;
    // The registry is asked only when applyPlate returns true, and with the plate as the unit now
    // holds it rather than the raw scanned text.
    if (unit.applyPlate(plate))
        launch(completeFromRegistry(type, unit.plate));
}

// The plate is taken by value because the coroutine can outlive the caller's string. The company
// and driver are fixed before the first wait, so the lookup and the recording use the same pair.
LaunchedTask RigContext::completeFromRegistry(VehicleType type, QString plate)
{
    VehicleRegistryService *const registry = &m_services.trip.registry();
    const Situation now = situation();
    auto resolving = registry->resolveUnit(now.companyId, plate, type);
    const std::optional<VehicleUnit> unit = co_await resolving;
    RigUnit &field = type == VehicleType::truck ? m_scene.rig.truck : m_scene.rig.chassis;
    // Checked after the lookup, so a board number entered in the meantime is kept.
    if (unit && field.internal.isEmpty())
        field.internal = InputNormalizer::upperTrimmed(unit->primaryInternal());
    m_host.persistLocalState();
    auto recording = registry->persistIfComplete(now.companyId, field.internal, field.plate, type,
                                                 now.driverId);
    co_await recording;
}

// Without a live status the fields stay as they are. The chassis goes last on purpose:
// setChassisField also saves, so that one save covers all four units.
void RigContext::syncFieldsFromStatus()
{
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    if (!status)
        return;
    m_scene.rig.truck.setValues(status->rig.truck.plate, status->rig.truck.internal);
    m_scene.rig.container.setPrimaryValue(status->rig.container.number);
    m_scene.rig.seal.setPrimaryValue(status->rig.seal.number);
    setChassisField(status->rig.chassis.internal, status->rig.chassis.plate);
}

void RigContext::settleQuietChange(bool refreshCounts)
{
    syncFieldsFromStatus();
    // Still needed after the sync, which returns without saving when there is no live status.
    m_host.persistLocalState();
    if (refreshCounts)
        m_host.refreshDayCounters(true);
    m_host.refresh();
}

// A number made only of spaces counts as no container, as does a missing status.
bool RigContext::hasContainerInStatus() const
{
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    return status && !status->rig.container.number.trimmed().isEmpty();
}

ChassisCargoCache::Chassis RigContext::chassisInField() const
{
    return {m_scene.rig.chassis.plate, m_scene.rig.chassis.internal};
}

BusyFlag RigContext::holdSendingLog()
{
    return BusyFlag(this, m_host.setSendingLog);
}

VehicleDialogArguments RigContext::vehicleArguments(const QString &internal,
                                                    const QString &plate) const
{
    const Situation now = situation();
    return {
        .companyId = now.companyId,
        .updatedBy = now.driverId,
        .internal = internal,
        .plate = plate,
        .registry = &m_services.trip.registry(),
    };
}

// No place name is passed, so the host falls back to the last gate's.
void RigContext::recordRigChange(DriverActionKind kind, const ChassisCargoCache::Chassis &chassis,
                                 const QString &container, const QString &seal)
{
    m_host.recordAction(
        {.kind = kind, .chassis = chassis, .container = {container}, .seal = {seal}}, std::nullopt);
}

Guarded<> RigContext::sendReport(const RigReportText &text, const QString &containers,
                                 const QString &seals, const QStringList &photos)
{
    return m_services.reports.send({
        .event = text.event,
        .title = text.title,
        .titleEn = text.titleEn,
        .chassis = text.chassis,
        .containers = containers,
        .seals = seals,
        .extra = text.extra,
        .extraEn = text.extraEn,
        .locationName = text.locationName,
        .locationNameEn = text.locationNameEn,
        .imageFiles = photos,
    });
}
