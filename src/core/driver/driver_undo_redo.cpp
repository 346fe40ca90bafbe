/*
 * Takes driver actions back and makes them again by moving records through m_stack and translating
 * each into a rig step or a gate step. undo() and redo() pop a record and hand it to reverse() or
 * replay(), which look its kind up in reversalOf() or replayOf(); a kind without a rig step is a
 * crossing and goes to the m_gates callbacks. Both hold m_applying while they run, which makes
 * record() ignore the actions they cause. The screen's state is not stored here but asked for
 * through m_situation each time it is needed.
 */
#include "driver_undo_redo.h"

#include "busy_flag.h"
#include "chassis_actions.h"
#include "container_actions.h"
#include "core/models/places/location_keys.h"
#include "core/platform/clock.h"

using namespace Qt::StringLiterals;

namespace {

QString locationIdOf(const QString &placeName)
{
    const QString name = placeName.trimmed();
    return name.isEmpty() ? QString() : LocationKeys::slug(name);
}

} // namespace

// The chassis, container and clock objects are held by reference and must outlive this one. The
// situation callback is called without a test for being set, so it has to be given.
DriverUndoRedo::DriverUndoRedo(ChassisActions &chassis, ContainerActions &containers, Clock &clock,
                               GateSteps gates, std::function<Situation()> situation,
                               QObject *parent)
    : QObject(parent)
    , m_chassis(chassis)
    , m_containers(containers)
    , m_clock(clock)
    , m_gates(std::move(gates))
    , m_situation(std::move(situation))
{
}

void DriverUndoRedo::record(DriverActionRecord record, std::optional<QString> placeName)
{
    if (m_applying)
        return;
    // Overwrites any locationId the caller put in the record. A blank place gives an empty id.
    record.locationId = locationIdOf(std::move(placeName).value_or(m_situation().lastGateLocation));
    record.onRoadFromLocation = record.onRoadFromLocation.trimmed();
    m_stack.record(record, m_clock.now());
    Q_EMIT changed();
}

BusyFlag DriverUndoRedo::markApplying()
{
    return BusyFlag(this, [this](bool applying) { m_applying = applying; });
}

bool DriverUndoRedo::idle() const
{
    const Situation situation = m_situation();
    return situation.shiftOpen && !situation.busy;
}

// With no record to undo, a known last gate action is still enough, as undo() can take that
// crossing back without one.
bool DriverUndoRedo::canUndo() const
{
    if (!idle())
        return false;
    return m_stack.undoDepth() > 0 || m_situation().lastGateAction.has_value();
}

bool DriverUndoRedo::canRedo() const
{
    return idle() && m_stack.canRedo();
}

Guarded<> DriverUndoRedo::undo()
{
    if (!canUndo())
        co_return;
    const Situation situation = m_situation();
    if (const std::optional<DriverActionRecord> undone = m_stack.popUndo()) {
        // The window counts from the start of the undo, not from the end of the reversal: an undo
        // at 12:00:00 opens it until 12:00:15.
        m_stack.openMergeWindow(m_clock.now().addSecs(mergeWindow.count()));
        auto reversing = reverse(*undone);
        co_await reversing;
    } else if (situation.lastGateAction) {
        auto undoing
            = undoLastGateWithoutRecord(*situation.lastGateAction, situation.lastGateLocation);
        co_await undoing;
    }
    // reverse() has ended by now and its applying flag is down, so listeners see the settled
    // state.
    Q_EMIT changed();
}

Guarded<> DriverUndoRedo::undoLastGateWithoutRecord(GateDirection lastGateAction,
                                                    QString lastGateLocation)
{
    const bool entry = lastGateAction == GateDirection::in;
    // No record exists for this crossing, so one is made for redo() to find. Kind and place are
    // enough, since replay() looks only at the kind of a crossing.
    m_stack.seedRedo({.kind = entry ? DriverActionKind::gateIn : DriverActionKind::gateOut,
                      .locationId = locationIdOf(lastGateLocation)});
    m_stack.openMergeWindow(m_clock.now().addSecs(mergeWindow.count()));
    Guarded<bool> step = entry ? m_gates.undoEntry(std::nullopt) : m_gates.undoExit();
    co_await step;
}

Guarded<> DriverUndoRedo::redo()
{
    if (!canRedo())
        co_return;
    const std::optional<DriverActionRecord> redone = m_stack.popRedo();
    if (!redone)
        co_return;
    // The redo has taken the undone record itself, so the window for a repeated action ends here.
    m_stack.closeMergeWindow();
    auto replaying = replay(*redone);
    co_await replaying;
    Q_EMIT changed();
}

// The record is taken by value so that the coroutine's frame owns it until the awaited step is
// done. The lambda is a plain function that picks and starts the step, so its captured references
// are used only during the call.
Guarded<> DriverUndoRedo::runQuietStep(QuietRigStep step, DriverActionRecord record)
{
    // A rig action that carried a container keeps it on the truck when it is taken back.
    const bool keepContainer = !record.container.number.trimmed().isEmpty();
    Guarded<> running = [&]() -> Guarded<> {
        switch (step) {
        case QuietRigStep::couple:
            return m_chassis.coupleQuietly(record);
        case QuietRigStep::uncouple:
            return m_chassis.uncoupleQuietly(keepContainer);
        case QuietRigStep::takeBack:
            return m_containers.clearQuietly(true);
        case QuietRigStep::dropAgain:
            return m_containers.clearQuietly(false);
        case QuietRigStep::restore:
            break;
        }
        return m_containers.restoreQuietly(record);
    }();
    co_await running;
}

// Undoing a drop and replaying a pickup are the same step, restore, which puts the container back
// from the record. takeBack and dropAgain both clear it and differ only in the flag passed. None
// means a gate crossing.
std::optional<DriverUndoRedo::QuietRigStep> DriverUndoRedo::reversalOf(DriverActionKind kind)
{
    switch (kind) {
    case DriverActionKind::coupleChassis:
        return QuietRigStep::uncouple;
    case DriverActionKind::uncoupleChassis:
        return QuietRigStep::couple;
    case DriverActionKind::pickupContainer:
        return QuietRigStep::takeBack;
    case DriverActionKind::dropContainer:
        return QuietRigStep::restore;
    case DriverActionKind::gateIn:
    case DriverActionKind::gateOut:
        break;
    }
    return std::nullopt;
}

std::optional<DriverUndoRedo::QuietRigStep> DriverUndoRedo::replayOf(DriverActionKind kind)
{
    switch (kind) {
    case DriverActionKind::coupleChassis:
        return QuietRigStep::couple;
    case DriverActionKind::uncoupleChassis:
        return QuietRigStep::uncouple;
    case DriverActionKind::pickupContainer:
        return QuietRigStep::restore;
    case DriverActionKind::dropContainer:
        return QuietRigStep::dropAgain;
    case DriverActionKind::gateIn:
    case DriverActionKind::gateOut:
        break;
    }
    return std::nullopt;
}

Guarded<> DriverUndoRedo::reverse(DriverActionRecord record)
{
    // The flag needs a name: as a local of the coroutine it stays up across the awaits and goes
    // down however the frame ends.
    const BusyFlag applying = markApplying();
    if (const std::optional<QuietRigStep> step = reversalOf(record.kind)) {
        auto running = runQuietStep(*step, record);
        co_await running;
    } else {
        auto undoing = reverseCrossing(record);
        co_await undoing;
    }
}

Guarded<> DriverUndoRedo::reverseCrossing(DriverActionRecord record)
{
    const bool entry = record.kind == DriverActionKind::gateIn;
    Guarded<bool> step = entry ? m_gates.undoEntry(record) : m_gates.undoExit();
    const bool undone = co_await step;
    // A crossing the correction refused still stands, and so does its pin's trust.
    if (!undone || record.gateId.trimmed().isEmpty())
        co_return;
    // A record without a role gets the one its kind implies, so a gateIn fades the pin as "entry"
    // with the trigger "undo_gate_in".
    const QString role
        = record.gateRole.isEmpty() ? (entry ? u"entry"_s : u"exit"_s) : record.gateRole;
    auto fading = m_gates.fadePin({
        .gateId = record.gateId,
        .gateRole = role,
        .locationId = record.locationId,
        .trigger = entry ? u"undo_gate_in"_s : u"undo_gate_out"_s,
        .lat = record.lat,
        .lng = record.lng,
    });
    co_await fading;
}

Guarded<> DriverUndoRedo::replay(DriverActionRecord record)
{
    const BusyFlag applying = markApplying();
    if (const std::optional<QuietRigStep> step = replayOf(record.kind)) {
        auto running = runQuietStep(*step, record);
        co_await running;
    } else {
        // A crossing is made again only where it still makes a difference.
        const bool entry = record.kind == DriverActionKind::gateIn;
        // Read now rather than from the record, as the truck may have moved since the undo. An
        // entry is skipped when already inside, and an exit when outside or when no gate action is
        // known.
        const bool inside = m_situation().lastGateAction == GateDirection::in;
        if (entry != inside) {
            auto crossing
                = m_gates.manualGate(entry ? GateDirection::in : GateDirection::out, entry);
            co_await crossing;
        }
    }
}
