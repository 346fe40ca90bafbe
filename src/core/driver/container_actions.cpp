/*
 * Takes containers on and off the trip: pickup() and drop() begin with askContainer(), then change
 * the trip, the screen's fields and the local state, and send a report. clearQuietly() and
 * restoreQuietly() make the same kind of change without dialog or report. The four share
 * m_dropLockUntil, which taking a container off arms and putting one on lifts. pickup() also
 * passes the chassis from the photo to ChassisActions, once the container is on the trip.
 */
#include "container_actions.h"

#include "busy_flag.h"
#include "chassis_actions.h"
#include "core/l10n/s.h"
#include "core/platform/clock.h"
#include "core/reports/rig_number_text.h"
#include "core/reports/rig_report_text.h"
#include "core/trips/cargo_yard_for_log.h"
#include "core/trips/trip_controller.h"
#include "driver_event_log.h"
#include "driver_sound_service.h"
#include "rig_cmr_drafts.h"
#include "rig_context.h"
#include "services/backend/data_sender.h"
#include "shift_scene.h"

using namespace Qt::StringLiterals;
using RigNumberText::nonBlankOr;

namespace {

// Turns an unknown yard into no value, so performAction() is not given an empty text as a place.
std::optional<QString> unlessEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The damage a report tells of: only when the driver marked the container damaged.
QString markedDamage(const ContainerPickupResult &result)
{
    return result.hasDamage ? result.damageText : QString();
}

} // namespace

ContainerActions::ContainerActions(RigContext &rig, RigCmrDrafts &drafts, ChassisActions &chassis,
                                   QObject *parent)
    : QObject(parent)
    , m_rig(rig)
    , m_drafts(drafts)
    , m_chassis(chassis)
{
}

bool ContainerActions::containerResurrectBlocked() const
{
    // No lock set means not blocked, and the end is exclusive: with the 43200 seconds of
    // dropLockSpan, a drop at 08:00 blocks until 20:00, but not at 20:00 itself. The lock lives in
    // this object alone, so a new one starts without it.
    return m_dropLockUntil && m_rig.services().clock.now() < *m_dropLockUntil;
}

void ContainerActions::armDropLock()
{
    m_dropLockUntil = m_rig.services().clock.now().addSecs(dropLockSpan.count());
}

QString ContainerActions::yardForCargoLog() const
{
    // Without a status the label is empty, and the yard may come out empty too, so callers pass it
    // through unlessEmpty() or give a fallback.
    const RigContext::Situation situation = m_rig.situation();
    const std::optional<LiveDriverStatus> &status = m_rig.services().trip.status();
    return cargoYardForLog(m_rig.services().places,
                           {
                               .engineHasInsideAnchor = situation.engineInside,
                               .engineInsideDisplayName = situation.engineInsideName.trimmed(),
                               .lastGateAction = situation.lastGateAction,
                               .lastGateLocation = situation.lastGateLocation,
                               .statusLocationLabel = status ? status->locationLabel : QString(),
                           });
}

Guarded<std::optional<ContainerPickupResult>> ContainerActions::askContainer(bool isDrop)
{
    // An empty result covers both a closed screen and a dismissed dialog, so pickup() and drop()
    // stop alike for either, with nothing changed.
    if (!m_rig.mounted())
        co_return std::nullopt;
    const ShiftScene &scene = m_rig.scene();
    auto asking = m_rig.dialogs().askContainerPickup(
        {scene.rig.container.number, scene.rig.seal.number, isDrop});
    const std::optional<ContainerPickupResult> result = co_await asking;
    co_return result;
}

// --- Pickup ------------------------------------------------------------------------------

Guarded<> ContainerActions::pickup()
{
    auto asking = askContainer(false);
    const std::optional<ContainerPickupResult> result = co_await asking;
    if (!result)
        co_return;
    TripController *const trip = &m_rig.services().trip;
    // A clock already running is left alone, so a second container does not restart the terminal
    // time.
    if (!m_rig.situation().terminalStartedAt)
        m_rig.host().startTerminalClock();
    m_rig.setContainerField(result->containers);
    m_rig.setSealField(result->seals);
    ContainerPlateDetails details = ContainerPlateDetails::fromPickup(*result);
    details.pickedUpAt = m_rig.services().clock.now();
    m_rig.setContainerDetails(details);
    auto loading = trip->updateCargo(result->containers, result->seals);
    co_await loading;
    // Lifted once the new numbers are on the trip; otherwise the lock from an earlier drop would
    // still block this container.
    m_dropLockUntil.reset();
    const QString yard = yardForCargoLog();
    auto picking
        = trip->performAction(TripAction::pickupContainer, result->containers, unlessEmpty(yard));
    co_await picking;
    m_drafts.stampPickup(result->containers, nonBlankOr(yard, m_rig.situation().lastGateLocation),
                         m_rig.services().clock.now());
    // Returns at once when the photo showed neither plate nor internal number. The sync below
    // comes after it, so the fields take in container and chassis together.
    auto takingChassis = m_chassis.takeChassisSeenWith(
        result->chassisPlate, result->chassisInternal, result->containers, result->seals);
    co_await takingChassis;
    m_rig.syncFieldsFromStatus();
    m_rig.host().persistLocalState();
    m_rig.host().pushLiveStatus();
    auto reporting = reportPickup(*result);
    co_await reporting;
    // Read after the last await, so the record names the chassis that takeChassisSeenWith() may
    // just have coupled or swapped in.
    const std::optional<LiveDriverStatus> &status = trip->status();
    m_rig.recordRigChange(DriverActionKind::pickupContainer,
                          {status ? status->rig.chassis.plate : QString(),
                           status ? status->rig.chassis.internal : QString()},
                          result->containers, result->seals);
    m_rig.services().sounds.play(DriverSound::containerTook);
    m_rig.host().refreshDayCounters(true);
    m_rig.host().refresh();
}

Guarded<> ContainerActions::reportPickup(ContainerPickupResult result)
{
    if (result.hasDamage && !result.damageText.isEmpty()) {
        auto logging = m_rig.services().eventLog.write({
            .kind = DayEventKind::containerDamage,
            .eventType = u"CONTAINER_DAMAGE"_s,
            .terminalName = S::u(u"Пошкодження контейнера"_s),
            .addressGps = result.damageText,
            .containerNo = result.containers,
        });
        co_await logging;
    }
    const QStringList photos = result.reportPhotoPaths();
    const RigReportText text = RigReportTexts::containerPickedUp(
        {
            .type = result.containerType,
            .tareKg = result.tareKg,
            .payloadKg = result.payloadKg,
            .volumeM3 = result.volumeM3,
            .maxGrossKg = result.maxGrossKg,
            .chassisPlate = result.chassisPlate,
            .chassisInternal = result.chassisInternal,
            .damage = markedDamage(result),
            .photoCount = photos.size(),
        },
        m_rig.situation().lastGateLocation);
    auto reporting = m_rig.sendReport(text, result.containers, result.seals, photos);
    co_await reporting;
}

// --- Drop --------------------------------------------------------------------------------

Guarded<> ContainerActions::drop()
{
    auto asking = askContainer(true);
    const std::optional<ContainerPickupResult> result = co_await asking;
    if (!result)
        co_return;
    TripController *const trip = &m_rig.services().trip;
    // Taken before the number is checked; the early return below needs no release, because the
    // destructor clears the flag.
    BusyFlag busy = m_rig.holdSendingLog();
    const QString yard = yardForCargoLog();
    const QString container = result->containers;
    const std::optional<LiveDriverStatus> before = trip->status();
    // The dialog's number comes first, then the trip's: with a blank dialog and MSKU1234567 on the
    // trip, MSKU1234567 is dropped. With neither, the trip is not touched.
    const QString dropped = nonBlankOr(container.trimmed(),
                                       before ? before->rig.container.number.trimmed() : QString());
    if (dropped.isEmpty())
        co_return;
    // The plate is emptied below; the container's note still covers its trip from the pickup.
    const std::optional<QDateTime> pickedUpAt = m_rig.containerDetails().pickedUpAt;
    auto dropping = trip->performAction(TripAction::dropContainer, dropped, unlessEmpty(yard));
    const bool ok = co_await dropping;
    m_rig.clearContainerAndSealFields();
    m_rig.setContainerDetails({});
    // Armed before the sync, so containerResurrectBlocked() already answers true for whatever the
    // sync sets off.
    armDropLock();
    m_rig.syncFieldsFromStatus();
    busy.release();
    if (!ok)
        co_return;
    // Otherwise the next coupling of this chassis could find the dropped container in the cache
    // and offer it again.
    m_rig.cargo().clear(m_rig.chassisInField());
    auto unloading = trip->updateCargo({}, {});
    co_await unloading;
    m_rig.setContainerField({});
    m_rig.recordRigChange(DriverActionKind::dropContainer, m_rig.chassisInField(), container,
                          result->seals);
    m_rig.setSealField({});
    m_rig.syncFieldsFromStatus();
    m_rig.host().persistLocalState();
    m_rig.parked().startClearContainer(container);
    std::optional<LiveDriverStatus> landed;
    // Built from the status after the unloading: numbers emptied, chassis still coupled, and the
    // old label kept when no yard is known. The same copy is set on the trip and pushed by
    // announceDrop(), so both get one state. Without a status, landed stays empty and the push is
    // skipped.
    if (const std::optional<LiveDriverStatus> shell = trip->status()) {
        landed = shell->copyWith({.container = RigCargoNumber{},
                                  .seal = RigCargoNumber{},
                                  .tripState = TripState::coupled,
                                  .lastAction = TripAction::dropContainer,
                                  .locationLabel = nonBlankOr(yard, shell->locationLabel)},
                                 m_rig.services().clock.now());
        trip->setStatus(*landed);
    }
    // Launched, not awaited, so the sound, the hand-over and the notice do not wait for the push
    // and the report. The arguments go in by value, as the coroutine may run on after drop() has
    // ended.
    launch(announceDrop(landed,
                        {RigReportTexts::containerDropped(markedDamage(*result)), container,
                         result->seals, result->reportPhotoPaths()}));
    m_rig.services().sounds.play(DriverSound::containerDropped);
    m_rig.host().refreshDayCounters(true);
    // The steps from here on need the screen, so it is checked again after the hand-over, during
    // which it may close.
    if (!m_rig.mounted())
        co_return;
    auto handing = m_drafts.handOver(container, true, false, pickedUpAt);
    co_await handing;
    if (!m_rig.mounted())
        co_return;
    auto telling = m_rig.questions().showDropReportNotice();
    co_await telling;
}

LaunchedTask ContainerActions::announceDrop(std::optional<LiveDriverStatus> landed,
                                            DropReport report)
{
    // The push is awaited first, so the report starts after the push has ended.
    if (landed) {
        auto pushing = m_rig.services().sender.pushLiveStatus(*landed);
        co_await pushing;
    }
    auto reporting = m_rig.sendReport(report.text, report.containers, report.seals, report.photos);
    co_await reporting;
}

// --- Quiet forms for undo and redo -------------------------------------------------------

Guarded<> ContainerActions::clearQuietly(bool asUndoTake)
{
    TripController *const trip = &m_rig.services().trip;
    const std::optional<LiveDriverStatus> status = trip->status();
    // Without a status the screen's number stands in, so there can still be a container to log or
    // drop.
    const QString container
        = (status ? status->rig.container.number : m_rig.scene().rig.container.number).trimmed();
    const QString yard = yardForCargoLog();
    // Three ways through: undoing a pickup logs the undo and performs no drop action; redoing a
    // drop performs it when there is a container; without one it just empties, locks and returns
    // early. The first two share the ending below.
    if (asUndoTake) {
        if (!container.isEmpty()) {
            const QString shownTruck = status ? status->displayTruck() : QString();
            auto logging = m_rig.services().eventLog.write({
                .kind = DayEventKind::containerTakeUndone,
                .eventType = S::u(u"↩ СКАСОВАНО ВЗЯТТЯ КОНТЕЙНЕРА"_s),
                .terminalName = nonBlankOr(yard, nonBlankOr(shownTruck, u"—"_s)),
                .coordinates = status ? status->coordinates : QString(),
                .addressGps = nonBlankOr(yard, u"undo take"_s),
                .containerNo = container,
            });
            co_await logging;
        }
        // A note opened after the take-back must not describe the box that was not taken.
        m_rig.setContainerDetails({});
        auto unloading = trip->updateCargo({}, {});
        co_await unloading;
    } else if (container.isEmpty()) {
        m_rig.clearContainerAndSealFields();
        auto unloading = trip->updateCargo({}, {});
        co_await unloading;
        armDropLock();
        m_rig.syncFieldsFromStatus();
        m_rig.host().persistLocalState();
        co_return;
    } else {
        auto dropping
            = trip->performAction(TripAction::dropContainer, container, unlessEmpty(yard));
        co_await dropping;
    }
    m_rig.clearContainerAndSealFields();
    auto unloading = trip->updateCargo({}, {});
    co_await unloading;
    armDropLock();
    m_rig.cargo().clear(m_rig.chassisInField());
    m_rig.settleQuietChange(true);
}

Guarded<> ContainerActions::restoreQuietly(DriverActionRecord record)
{
    const QString container = record.container.number.trimmed();
    if (container.isEmpty())
        co_return;
    TripController *const trip = &m_rig.services().trip;
    const QString yard = yardForCargoLog();
    auto loading = trip->updateCargo(container, record.seal.number);
    co_await loading;
    // A drop or clearQuietly() may have armed the lock for this very container, so it is lifted
    // before the field is filled.
    m_dropLockUntil.reset();
    m_rig.setContainerField(container);
    // A blank seal in the record leaves the seal field as it stands.
    if (!record.seal.number.trimmed().isEmpty())
        m_rig.setSealField(record.seal.number);
    auto picking = trip->performAction(TripAction::pickupContainer, container, unlessEmpty(yard));
    co_await picking;
    m_rig.settleQuietChange(true);
}
