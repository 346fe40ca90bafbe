#include "rig_context.h"

#include "busy_flag.h"
#include "core/models/common/input_normalizer.h"
#include "core/recognition/cargo_ocr_multi_result.h"
#include "core/reports/rig_report_text.h"
#include "core/trips/trip_controller.h"
#include "fleet_report_sender.h"
#include "services/backend/data_sender.h"
#include "shift_scene.h"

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

void RigContext::setPrompts(RigDialogPrompts *dialogs, RigPrompts *questions)
{
    m_dialogs = dialogs;
    m_questions = questions;
}

void RigContext::setTruckField(const QString &internal, const QString &plate)
{
    m_scene.truckInternal = InputNormalizer::upperTrimmed(internal);
    m_scene.truckPlate = InputNormalizer::upperTrimmed(plate);
    m_host.persistLocalState();
}

void RigContext::setChassisField(const QString &internal, const QString &plate)
{
    m_scene.chassisInternal = InputNormalizer::upperTrimmed(internal);
    m_scene.chassisPlate = InputNormalizer::upperTrimmed(plate);
    m_host.persistLocalState();
}

void RigContext::setContainerField(const QString &container)
{
    m_scene.containerNo = InputNormalizer::upperTrimmed(container);
}

void RigContext::setSealField(const QString &seal)
{
    m_scene.sealNo = InputNormalizer::upperTrimmed(seal);
}

void RigContext::clearContainerAndSealFields()
{
    m_scene.containerNo.clear();
    m_scene.sealNo.clear();
}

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
            if (!value.trimmed().isEmpty())
                setContainerField(value);
            break;
        case CargoFieldKind::seal:
            if (!value.trimmed().isEmpty())
                setSealField(value);
            break;
        }
    }
    m_host.refresh();
    if (const int filled = scan.count(); filled > 1)
        Q_EMIT scanFilled(filled);
}

void RigContext::applyScannedPlate(VehicleType type, const QString &plate)
{
    const QString upper = InputNormalizer::upperTrimmed(plate);
    if (upper.isEmpty())
        return;
    QString *const field = type == VehicleType::truck ? &m_scene.truckPlate : &m_scene.chassisPlate;
    *field = upper;
    launch(completeFromRegistry(type, upper));
}

LaunchedTask RigContext::completeFromRegistry(VehicleType type, QString plate)
{
    VehicleRegistryService *const registry = &m_services.trip.registry();
    const Situation now = situation();
    auto resolving = registry->resolveUnit(now.companyId, plate, type);
    const std::optional<VehicleUnit> unit = co_await resolving;
    const bool truck = type == VehicleType::truck;
    QString *const board = truck ? &m_scene.truckInternal : &m_scene.chassisInternal;
    if (unit && board->isEmpty())
        *board = InputNormalizer::upperTrimmed(unit->primaryInternal());
    m_host.persistLocalState();
    const QString internal = *board;
    const QString shownPlate = truck ? m_scene.truckPlate : m_scene.chassisPlate;
    auto recording
        = registry->persistIfComplete(now.companyId, internal, shownPlate, type, now.driverId);
    co_await recording;
}

void RigContext::syncFieldsFromStatus()
{
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    if (!status)
        return;
    m_scene.truckInternal = InputNormalizer::upperTrimmed(status->truckInternal);
    m_scene.truckPlate = InputNormalizer::upperTrimmed(status->truckPlate);
    m_scene.containerNo = InputNormalizer::upperTrimmed(status->containerNo);
    m_scene.sealNo = InputNormalizer::upperTrimmed(status->sealNo);
    setChassisField(status->chassisInternal, status->chassisPlate);
}

void RigContext::settleQuietChange(bool refreshCounts)
{
    syncFieldsFromStatus();
    m_host.persistLocalState();
    if (refreshCounts)
        m_host.refreshDayCounters(true);
    m_host.refresh();
}

bool RigContext::hasContainerInStatus() const
{
    const std::optional<LiveDriverStatus> &status = m_services.trip.status();
    return status && !status->containerNo.trimmed().isEmpty();
}

ChassisCargoCache::Chassis RigContext::chassisInField() const
{
    return {m_scene.chassisPlate, m_scene.chassisInternal};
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

void RigContext::recordRigChange(DriverActionKind kind, const ChassisCargoCache::Chassis &chassis,
                                 const QString &container, const QString &seal)
{
    m_host.recordAction({.kind = kind,
                         .chassisPlate = chassis.plate,
                         .chassisInternal = chassis.internal,
                         .containerNo = container,
                         .sealNo = seal},
                        std::nullopt);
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
