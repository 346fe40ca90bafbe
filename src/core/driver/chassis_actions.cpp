/*
 * Runs the driver's chassis changes as coroutines that ask first, then change the trip, then bring
 * the screen's fields and the records in line. RigContext carries what they share: fields,
 * dialogs, trip service, parked rows and cargo cache. couple() goes through chooseCoupledCargo()
 * for the container and coupleOnTrip() for the trip, while uncouple() splits by whether the status
 * has a container. Numbers needed after a change are copied before it, because the change may
 * empty them. Other code can run during an await, so mounted() is asked again before a follow-up
 * question.
 */
#include "chassis_actions.h"

#include "busy_flag.h"
#include "core/cargo/chassis_container_merge.h"
#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/reports/rig_number_text.h"
#include "core/reports/rig_report_text.h"
#include "core/trips/trip_controller.h"
#include "driver_sound_service.h"
#include "rig_cmr_drafts.h"
#include "rig_context.h"
#include "shift_scene.h"

using namespace Qt::StringLiterals;
using RigNumberText::nonBlankOr;

ChassisActions::ChassisActions(RigContext &rig, RigCmrDrafts &drafts, QObject *parent)
    : QObject(parent)
    , m_rig(rig)
    , m_drafts(drafts)
{
}

// Takes its arguments by value: the coroutine keeps its own copies, so callers may pass
// temporaries, such as a chassis built in the call. It touches no field on the screen and leaves
// that to the caller.
Guarded<bool> ChassisActions::coupleOnTrip(ChassisCargoCache::Chassis chassis, QString container,
                                           QString seal)
{
    const RigContext::Situation situation = m_rig.situation();
    auto coupling = m_rig.services().trip.coupleChassis({
        .companyId = situation.companyId,
        .driverId = situation.driverId,
        .chassis = {chassis.plate, chassis.internal},
        .container = {container},
        .seal = {seal},
    });
    const bool coupled = co_await coupling;
    co_return coupled;
}

// --- Swap --------------------------------------------------------------------------------

Guarded<> ChassisActions::swapChassis()
{
    if (!m_rig.mounted())
        co_return;
    TripController *const trip = &m_rig.services().trip;
    // A copy, not a reference: the confirmation names the chassis that was on the trip when the
    // driver began, even if the status changes while the dialog is open.
    const std::optional<LiveDriverStatus> status = trip->status();
    const RigContext::Situation situation = m_rig.situation();
    auto asking = m_rig.dialogs().askCoupleChassis(m_rig.vehicleArguments(
        m_rig.scene().rig.chassis.internal, m_rig.scene().rig.chassis.plate));
    const std::optional<CoupleChassisResult> chassis = co_await asking;
    if (!chassis || !m_rig.mounted())
        co_return;
    // Read once and used twice: it decides both whether the warning is shown and whether the swap
    // clears the container, so the driver gets what was confirmed even if the cargo changes during
    // the question.
    const bool withContainer = m_rig.hasContainerInStatus();
    auto confirming = m_rig.questions().confirmSwap({
        .title = S::u(u"🔄 Заміна шасі"_s),
        .from = status
            ? RigNumberText::formatPair(status->rig.chassis.plate, status->rig.chassis.internal)
            : u"—"_s,
        .to = RigNumberText::formatPair(chassis->plate, chassis->internal),
        .warning = withContainer
            ? S::u(u"Контейнер залишиться на старому шасі — поля контейнера будуть очищені."_s)
            : QString(),
    });
    const bool confirmed = co_await confirming;
    if (!confirmed)
        co_return;
    // Taken after the confirmation and held to the end of the coroutine, so the flag still stands
    // while the fields are synced.
    const BusyFlag busy = m_rig.holdSendingLog();
    auto swapping = trip->swapChassis({
        .companyId = situation.companyId,
        .driverId = situation.driverId,
        .chassis = {chassis->plate, chassis->internal},
        .clearContainer = withContainer,
    });
    co_await swapping;
    m_rig.syncFieldsFromStatus();
}

// Chooses between coupling, swapping and leaving the trip alone. With plate AA1111 and internal
// number 17 on the trip, a photo showing AA1111 and no internal number changes nothing but the
// cache; one showing AA1111 and 18 leads to a swap; a status with a blank plate leads to coupling.
Guarded<> ChassisActions::takeChassisSeenWith(QString plate, QString internal, QString containers,
                                              QString seals)
{
    if (plate.isEmpty() && internal.isEmpty())
        co_return;
    TripController *const trip = &m_rig.services().trip;
    const std::optional<LiveDriverStatus> status = trip->status();
    const QString chassisPlate = nonBlankOr(plate, status ? status->rig.chassis.plate : QString());
    const QString chassisInternal
        = nonBlankOr(internal, status ? status->rig.chassis.internal : QString());
    if (chassisPlate.isEmpty() && chassisInternal.isEmpty())
        co_return;
    // Saved before the branches, so the containers are remembered for this chassis even when it is
    // already on the trip and the method stops below.
    m_rig.cargo().save({chassisPlate, chassisInternal}, containers, seals);
    // The plate alone decides here: a status with an internal number but a blank plate counts as
    // having no chassis and goes to coupling, not swapping.
    if (!status || status->rig.chassis.plate.trimmed().isEmpty()) {
        m_rig.setChassisField(chassisInternal, chassisPlate);
        auto coupling = coupleOnTrip({chassisPlate, chassisInternal}, containers, seals);
        co_await coupling;
        co_return;
    }
    // Compares the photo's own texts, not the filled-in pair, and skips an empty one, so a number
    // the photo did not show does not count as a difference.
    const bool differs = (!plate.isEmpty() && plate != status->rig.chassis.plate)
        || (!internal.isEmpty() && internal != status->rig.chassis.internal);
    if (!differs)
        co_return;
    m_rig.setChassisField(chassisInternal, chassisPlate);
    const RigContext::Situation situation = m_rig.situation();
    // The containers were seen with this chassis, so the swap is told not to clear them; the cargo
    // is then written again with the photo's numbers.
    auto swapping = trip->swapChassis({
        .companyId = situation.companyId,
        .driverId = situation.driverId,
        .chassis = {chassisPlate, chassisInternal},
        .clearContainer = false,
    });
    co_await swapping;
    auto reloading = trip->updateCargo(containers, seals);
    co_await reloading;
}

// --- Uncoupling --------------------------------------------------------------------------

Guarded<> ChassisActions::uncouple()
{
    // uncoupleWithContainer() reads the status without checking that there is one, so it relies on
    // the choice made here.
    Guarded<> step = m_rig.hasContainerInStatus() ? uncoupleWithContainer() : uncoupleEmpty();
    co_await step;
}

Guarded<> ChassisActions::uncoupleWithContainer()
{
    if (!m_rig.mounted())
        co_return;
    TripController *const trip = &m_rig.services().trip;
    const LiveDriverStatus before = *trip->status();
    auto asking = m_rig.questions().askUncouple({before.rig.container.number});
    const std::optional<UncoupleChoice> choice = co_await asking;
    if (!choice)
        co_return;
    // With keep, the container and seal go on into the parked row, the record and the report;
    // otherwise both are blank there, and the trip's cargo is emptied before the uncoupling.
    const bool keep = *choice == UncoupleChoice::keep;
    const QString plate = before.rig.chassis.plate;
    const QString internal = before.rig.chassis.internal;
    const QString container = keep ? before.rig.container.number : QString();
    const QString seal = keep ? before.rig.seal.number : QString();
    const std::optional<QDateTime> pickedUpAt = m_rig.containerDetails().pickedUpAt;
    auto parking = m_rig.parked().park({plate, internal}, container, seal);
    co_await parking;
    // Not const, unlike in swapChassis(): it is handed back before the report is sent, and its
    // destructor then does nothing more.
    BusyFlag busy = m_rig.holdSendingLog();
    if (!keep) {
        m_rig.clearContainerAndSealFields();
        auto clearing = trip->updateCargo({}, {});
        co_await clearing;
    }
    m_rig.setChassisField({}, {});
    // Other code can run while updateCargo() is awaited, so the fields are emptied once more in
    // case something filled them.
    if (!keep)
        m_rig.clearContainerAndSealFields();
    auto uncoupling = trip->performAction(TripAction::uncouple);
    const bool ok = co_await uncoupling;
    // Runs on failure too: the fields were emptied ahead of the answer, and this brings them back
    // in line with the trip's status.
    m_rig.syncFieldsFromStatus();
    busy.release();
    if (!ok)
        co_return;
    m_rig.recordRigChange(DriverActionKind::uncoupleChassis, {plate, internal}, container, seal);
    m_rig.services().sounds.play(DriverSound::uncoupleChassis);
    m_rig.host().persistLocalState();
    m_rig.host().pushLiveStatus();
    const RigReportText text = RigReportTexts::chassisUncoupledWithContainer(plate, internal, keep);
    auto reporting = m_rig.sendReport(text, container, seal);
    co_await reporting;
    if (keep && !container.trimmed().isEmpty() && m_rig.mounted()) {
        auto handing = m_drafts.handOver(container, false, true, pickedUpAt);
        co_await handing;
    }
}

Guarded<> ChassisActions::uncoupleEmpty()
{
    TripController *const trip = &m_rig.services().trip;
    // May be empty: the uncoupling is still sent to the trip, but nothing is parked, and the
    // record and report get blank numbers.
    const std::optional<LiveDriverStatus> before = trip->status();
    BusyFlag busy = m_rig.holdSendingLog();
    if (before) {
        auto parking
            = m_rig.parked().park({before->rig.chassis.plate, before->rig.chassis.internal},
                                  before->rig.container.number, before->rig.seal.number);
        co_await parking;
    }
    auto uncoupling = trip->performAction(TripAction::uncouple);
    const bool ok = co_await uncoupling;
    if (ok) {
        m_rig.syncFieldsFromStatus();
        m_rig.host().persistLocalState();
        m_rig.host().pushLiveStatus();
    }
    busy.release();
    if (!ok)
        co_return;
    const LiveDriverStatus shell = before.value_or(LiveDriverStatus{});
    m_rig.recordRigChange(DriverActionKind::uncoupleChassis,
                          {shell.rig.chassis.plate, shell.rig.chassis.internal},
                          shell.rig.container.number, shell.rig.seal.number);
    m_rig.services().sounds.play(DriverSound::uncoupleChassis);
    const RigReportText text
        = RigReportTexts::chassisUncoupled(shell.rig.chassis.plate, shell.rig.chassis.internal);
    auto reporting = m_rig.sendReport(text);
    co_await reporting;
}

// --- Coupling ----------------------------------------------------------------------------

Guarded<std::optional<ChassisActions::CoupledCargo>>
ChassisActions::chooseCoupledCargo(CoupleChassisResult chosen)
{
    // Each number is looked for in turn in the dialog's scan, the device's cache and the parked
    // row, and decide() weighs the result against the trip's own. std::nullopt means the driver
    // called the coupling off; an empty CoupledCargo means go on, and couple() then falls back to
    // what the trip holds.
    const ChassisCargoCache::Chassis chassis{chosen.plate, chosen.internal};
    auto readingParked = m_rig.parked().parkedCargo(chassis);
    ChassisCargoCache::Cargo remembered = co_await readingParked;
    // Laid over the parked row number by number: with a container but no seal in the cache, the
    // parked row's seal stays.
    if (const std::optional<ChassisCargoCache::Cargo> device = m_rig.cargo().load(chassis)) {
        remembered.container = nonBlankOr(device->container, remembered.container);
        remembered.seal = nonBlankOr(device->seal, remembered.seal);
    }
    const QString scannedContainer = InputNormalizer::upperTrimmed(chosen.container);
    const QString scannedSeal = InputNormalizer::upperTrimmed(chosen.seal);
    // Looked up after the await, and the numbers are copied out before the next one, so neither
    // reference is used across a suspension.
    const std::optional<LiveDriverStatus> &status = m_rig.services().trip.status();
    const RigNumbers &held = status ? status->rig : m_rig.scene().rig;
    const QString tripContainer = InputNormalizer::upperTrimmed(held.container.number);
    const QString tripSeal = InputNormalizer::upperTrimmed(held.seal.number);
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
    // A no and a dismissed question are the same here: the coupling goes on without the remembered
    // container, and the cache entry stays for next time.
    case ChassisContainerMergeOutcome::askTakeDb: {
        if (!m_rig.mounted())
            co_return CoupledCargo{};
        auto asking = m_rig.questions().askTakeRememberedContainer(
            {chosen.plate, decision.rememberedContainer, decision.rememberedSeal});
        const std::optional<bool> take = co_await asking;
        if (!take.value_or(false))
            co_return CoupledCargo{};
        // The entry is used up once its cargo is taken; couple() saves a new one after the
        // coupling when there is a container.
        m_rig.cargo().clear(chassis);
        co_return fromRemembered;
    }
    // The one outcome here whose question can stop the coupling: cancelling or dismissing it gives
    // std::nullopt. Choosing the trip's cargo leaves the cache entry alone.
    case ChassisContainerMergeOutcome::askConflict: {
        if (!m_rig.mounted())
            co_return CoupledCargo{};
        auto asking = m_rig.questions().askContainerConflict(
            {decision.tripContainer, decision.tripSeal, decision.rememberedContainer,
             decision.rememberedSeal});
        const std::optional<ContainerConflictChoice> choice = co_await asking;
        if (!choice || *choice == ContainerConflictChoice::cancel)
            co_return std::nullopt;
        if (*choice == ContainerConflictChoice::trip)
            co_return fromTrip;
        m_rig.cargo().clear(chassis);
        co_return fromRemembered;
    }
    }
    co_return CoupledCargo{};
}

Guarded<> ChassisActions::couple()
{
    if (!m_rig.situation().shiftOpen || !m_rig.mounted())
        co_return;
    auto asking = m_rig.dialogs().askCoupleChassis(m_rig.vehicleArguments(
        m_rig.scene().rig.chassis.internal, m_rig.scene().rig.chassis.plate));
    const std::optional<CoupleChassisResult> chosen = co_await asking;
    if (!chosen)
        co_return;
    const QString internal = chosen->internal;
    const QString plate = chosen->plate;
    m_rig.setChassisField(internal, plate);
    auto measuring = m_rig.parked().distanceFromParked({plate, internal});
    const std::optional<double> metres = co_await measuring;
    if (metres && *metres > ParkedChassisRows::mismatchMetres) {
        if (!m_rig.mounted())
            co_return;
        auto confirming = m_rig.questions().confirmChassisHere({*metres});
        const bool here = co_await confirming;
        if (!here)
            co_return;
    }
    auto choosing = chooseCoupledCargo(*chosen);
    const std::optional<CoupledCargo> cargo = co_await choosing;
    // Only std::nullopt stops here; an empty cargo passes, and the chassis is coupled with the
    // numbers the trip already holds.
    if (!cargo)
        co_return;
    if (!cargo->container.isEmpty()) {
        m_rig.setContainerField(cargo->container);
        m_rig.setSealField(cargo->seal);
    }
    m_rig.setContainerDetails(m_rig.containerDetails().withCoupled(*chosen));
    m_rig.host().refresh();
    BusyFlag busy = m_rig.holdSendingLog();
    // Read anew after the questions, as the trip may have changed meanwhile; both references are
    // done with before the coupling is awaited.
    const std::optional<LiveDriverStatus> &status = m_rig.services().trip.status();
    const RigNumbers &held = status ? status->rig : m_rig.scene().rig;
    // With nothing chosen and MSKU1234567 on the trip, MSKU1234567 goes into the coupling, the
    // cache and the report, so an empty choice does not send a blank container.
    const QString container
        = nonBlankOr(cargo->container, InputNormalizer::upperTrimmed(held.container.number));
    const QString seal = nonBlankOr(cargo->seal, InputNormalizer::upperTrimmed(held.seal.number));
    auto coupling = coupleOnTrip({plate, internal}, container, seal);
    const bool ok = co_await coupling;
    // Written before the sync, so where both set the same field the trip's status has the last
    // word.
    if (!container.isEmpty()) {
        m_rig.setContainerField(container);
        m_rig.setSealField(seal);
        m_rig.cargo().save({plate, internal}, container, seal);
    }
    m_rig.syncFieldsFromStatus();
    busy.release();
    if (!ok)
        co_return;
    m_rig.recordRigChange(DriverActionKind::coupleChassis, {plate, internal}, container, seal);
    m_rig.services().sounds.play(DriverSound::coupleChassis);
    m_rig.parked().startClearMarker({plate, internal});
    m_rig.host().persistLocalState();
    m_rig.host().pushLiveStatus();
    // A blank path must give an empty list; a list with one empty path would ask the report to
    // send a photo that does not exist.
    const QString photo = chosen->ocrPhotoPath.trimmed();
    const RigReportText text = RigReportTexts::chassisCoupled(plate, internal);
    auto reporting = m_rig.sendReport(text, container, seal,
                                      photo.isEmpty() ? QStringList() : QStringList{photo});
    co_await reporting;
}

// --- Quiet forms for undo and redo -------------------------------------------------------

Guarded<> ChassisActions::uncoupleQuietly(bool keepContainer)
{
    TripController *const trip = &m_rig.services().trip;
    // Copied up front, because the container to put back is needed after the uncoupling, which may
    // empty the trip's own status.
    const std::optional<LiveDriverStatus> status = trip->status();
    if (!status)
        co_return;
    if (!keepContainer) {
        m_rig.clearContainerAndSealFields();
        auto unloading = trip->updateCargo({}, {});
        co_await unloading;
    }
    const QString container = keepContainer ? status->rig.container.number : QString();
    const QString seal = keepContainer ? status->rig.seal.number : QString();
    m_rig.setChassisField({}, {});
    auto uncoupling = trip->performAction(TripAction::uncouple);
    co_await uncoupling;
    // The cargo goes back on the trip from the copy, so the container is kept even if the
    // uncoupling took it off. A blank seal leaves the seal field as it was.
    if (keepContainer && !container.trimmed().isEmpty()) {
        auto loading = trip->updateCargo(container, seal);
        co_await loading;
        m_rig.setContainerField(container);
        if (!seal.trimmed().isEmpty())
            m_rig.setSealField(seal);
    }
    m_rig.settleQuietChange(false);
}

Guarded<> ChassisActions::coupleQuietly(DriverActionRecord record)
{
    const QString plate = record.chassis.plate.trimmed();
    const QString internal = record.chassis.internal.trimmed();
    if (plate.isEmpty() && internal.isEmpty())
        co_return;
    auto coupling = coupleOnTrip({plate, internal}, record.container.number, record.seal.number);
    co_await coupling;
    // Set after the await, so the fields end with the recorded chassis whatever ran in between.
    m_rig.setChassisField(internal, plate);
    if (!record.container.number.trimmed().isEmpty()) {
        m_rig.setContainerField(record.container.number);
        if (!record.seal.number.trimmed().isEmpty())
            m_rig.setSealField(record.seal.number);
    }
    m_rig.settleQuietChange(false);
}
