/*
 * Leads the driver through the start, the finish and the truck swap as coroutines over one
 * RigContext, which supplies the scene, dialogs, host and current situation. The flows that ask
 * something do so before they take the sending flag, so it is not held while a dialog is open.
 * Each reads the situation before its first wait, so the company and driver are those of the
 * moment the action began.
 */
#include "trip_and_truck_actions.h"

#include "busy_flag.h"
#include "core/l10n/s.h"
#include "core/reports/rig_number_text.h"
#include "core/trips/trip_controller.h"
#include "rig_context.h"
#include "shift_scene.h"

using namespace Qt::StringLiterals;

TripAndTruckActions::TripAndTruckActions(RigContext &rig, QObject *parent)
    : QObject(parent)
    , m_rig(rig)
{
}

Guarded<> TripAndTruckActions::startTrip()
{
    if (!m_rig.mounted())
        co_return;
    TripController *const trip = &m_rig.services().trip;
    // Without a live status a blank one stands in, and the dialog still opens.
    const LiveDriverStatus shell = trip->status().value_or(LiveDriverStatus{});
    const ShiftScene &scene = m_rig.scene();
    // Both numbers come from the same source, so a plate from the screen is never paired with the
    // internal number of the live status.
    const bool fieldHasTruck = !scene.rig.truck.isEmpty();
    const RigContext::Situation situation = m_rig.situation();
    auto asking = m_rig.dialogs().askTakeTruck(
        m_rig.vehicleArguments(fieldHasTruck ? scene.rig.truck.internal : shell.rig.truck.internal,
                               fieldHasTruck ? scene.rig.truck.plate : shell.rig.truck.plate));
    const std::optional<TakeTruckResult> truck = co_await asking;
    if (!truck)
        co_return;
    m_rig.setTruckField(truck->internal, truck->plate);
    // Read again after the dialog, so changes made to the rest of the rig while it was open go
    // into the trip. The truck is then put in from the answer, plate first here but internal
    // number first in setTruckField().
    RigNumbers rig = m_rig.scene().rig;
    rig.truck = {truck->plate, truck->internal};
    const BusyFlag busy = m_rig.holdSendingLog();
    auto starting = trip->startTrip({
        .companyId = situation.companyId,
        .driverId = situation.driverId,
        .rig = rig,
    });
    co_await starting;
}

Guarded<> TripAndTruckActions::finishTrip()
{
    TripController *const trip = &m_rig.services().trip;
    if (!trip->isTripOpen())
        co_return;
    const RigContext::Situation situation = m_rig.situation();
    BusyFlag busy = m_rig.holdSendingLog();
    auto finishing = trip->finishTrip(situation.pausedMinutes, situation.terminalStartedAt);
    const std::optional<TripReport> report = co_await finishing;
    // Released by hand so that the flag does not also cover sending the report and saving the
    // state.
    busy.release();
    if (!report)
        co_return;
    auto sending = m_rig.host().sendTripReport(*report);
    co_await sending;
    m_rig.host().persistLocalState();
}

Guarded<> TripAndTruckActions::swapTruck()
{
    if (!m_rig.mounted())
        co_return;
    TripController *const trip = &m_rig.services().trip;
    const std::optional<LiveDriverStatus> status = trip->status();
    const RigContext::Situation situation = m_rig.situation();
    auto asking = m_rig.dialogs().askTakeTruck(
        m_rig.vehicleArguments(status ? status->rig.truck.internal : QString(),
                               status ? status->rig.truck.plate : QString()));
    const std::optional<TakeTruckResult> truck = co_await asking;
    // The screen may have gone while the dialog was open, and another question is about to be
    // shown on it.
    if (!truck || !m_rig.mounted())
        co_return;
    auto confirming = m_rig.questions().confirmSwap({
        .title = S::u(u"🔄 Заміна трака"_s),
        .from = status
            ? RigNumberText::formatPair(status->rig.truck.plate, status->rig.truck.internal)
            : u"—"_s,
        .to = RigNumberText::formatPair(truck->plate, truck->internal),
    });
    const bool confirmed = co_await confirming;
    if (!confirmed)
        co_return;
    const BusyFlag busy = m_rig.holdSendingLog();
    auto swapping = trip->swapTruck(
        {situation.companyId, situation.driverId, {truck->plate, truck->internal}});
    co_await swapping;
    // The fields are filled from the live status after the swap, not from the dialog's answer as
    // in startTrip().
    m_rig.syncFieldsFromStatus();
}
