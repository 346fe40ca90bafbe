#include "driver_undo_redo.h"

#include "core/models/places/location_keys.h"
#include "core/platform/clock.h"
#include "rig_actions.h"

using namespace Qt::StringLiterals;

namespace {

QString locationIdOf(const QString &placeName)
{
    const QString name = placeName.trimmed();
    return name.isEmpty() ? QString() : LocationKeys::slug(name);
}

} // namespace

DriverUndoRedo::DriverUndoRedo(RigActions &rig, Clock &clock, GateSteps gates,
                               std::function<Situation()> situation, QObject *parent)
    : QObject(parent)
    , m_rig(rig)
    , m_clock(clock)
    , m_gates(std::move(gates))
    , m_situation(std::move(situation))
{
}

void DriverUndoRedo::record(DriverActionRecord record, std::optional<QString> placeName)
{
    if (m_applying)
        return;
    record.locationId = locationIdOf(placeName.value_or(m_situation().lastGateLocation));
    record.onRoadFromLocation = record.onRoadFromLocation.trimmed();
    m_stack.record(record, m_clock.now());
    Q_EMIT changed();
}

bool DriverUndoRedo::idle() const
{
    const Situation situation = m_situation();
    return situation.shiftOpen && !situation.busy;
}

bool DriverUndoRedo::canUndo() const
{
    if (!idle())
        return false;
    const QString lastGate = m_situation().lastGateAction;
    return m_stack.undoDepth() > 0 || lastGate == u"IN" || lastGate == u"OUT";
}

bool DriverUndoRedo::canRedo() const
{
    return idle() && m_stack.canRedo();
}

QCoro::Task<> DriverUndoRedo::undo()
{
    if (!canUndo())
        co_return;
    const Situation situation = m_situation();
    if (const std::optional<DriverActionRecord> undone = m_stack.popUndo()) {
        m_stack.openMergeWindow(m_clock.now().addSecs(mergeWindow.count()));
        auto reversing = reverse(*undone);
        co_await reversing;
    } else {
        auto undoing
            = undoLastGateWithoutRecord(situation.lastGateAction, situation.lastGateLocation);
        co_await undoing;
    }
    Q_EMIT changed();
}

QCoro::Task<> DriverUndoRedo::undoLastGateWithoutRecord(const QString &lastGateAction,
                                                        const QString &lastGateLocation)
{
    const bool entry = lastGateAction == u"IN";
    m_stack.seedRedo({.kind = entry ? DriverActionKind::gateIn : DriverActionKind::gateOut,
                      .locationId = locationIdOf(lastGateLocation)});
    m_stack.openMergeWindow(m_clock.now().addSecs(mergeWindow.count()));
    QCoro::Task<> step = entry ? m_gates.undoEntry(std::nullopt) : m_gates.undoExit();
    co_await step;
}

QCoro::Task<> DriverUndoRedo::redo()
{
    if (!canRedo())
        co_return;
    const std::optional<DriverActionRecord> redone = m_stack.popRedo();
    if (!redone)
        co_return;
    m_stack.closeMergeWindow();
    auto replaying = replay(*redone);
    co_await replaying;
    Q_EMIT changed();
}

QCoro::Task<> DriverUndoRedo::reverse(DriverActionRecord record)
{
    m_applying = true;
    const bool carriesContainer = !record.containerNo.trimmed().isEmpty();
    switch (record.kind) {
    case DriverActionKind::gateIn:
    case DriverActionKind::gateOut: {
        const bool entry = record.kind == DriverActionKind::gateIn;
        QCoro::Task<> step = entry ? m_gates.undoEntry(record) : m_gates.undoExit();
        co_await step;
        if (!record.gateId.trimmed().isEmpty()) {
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
        break;
    }
    case DriverActionKind::coupleChassis: {
        auto step = m_rig.silentUncoupleChassis(carriesContainer);
        co_await step;
        break;
    }
    case DriverActionKind::uncoupleChassis: {
        auto step = m_rig.silentCoupleChassis(record);
        co_await step;
        break;
    }
    case DriverActionKind::pickupContainer: {
        auto step = m_rig.silentClearContainer(true);
        co_await step;
        break;
    }
    case DriverActionKind::dropContainer: {
        auto step = m_rig.silentRestoreContainer(record);
        co_await step;
        break;
    }
    }
    m_applying = false;
}

QCoro::Task<> DriverUndoRedo::replay(DriverActionRecord record)
{
    m_applying = true;
    const bool inside = m_situation().lastGateAction == u"IN";
    const bool carriesContainer = !record.containerNo.trimmed().isEmpty();
    switch (record.kind) {
    case DriverActionKind::gateIn:
        if (!inside) {
            auto step = m_gates.manualGate(u"IN"_s, true);
            co_await step;
        }
        break;
    case DriverActionKind::gateOut:
        if (inside) {
            auto step = m_gates.manualGate(u"OUT"_s, false);
            co_await step;
        }
        break;
    case DriverActionKind::coupleChassis: {
        auto step = m_rig.silentCoupleChassis(record);
        co_await step;
        break;
    }
    case DriverActionKind::uncoupleChassis: {
        auto step = m_rig.silentUncoupleChassis(carriesContainer);
        co_await step;
        break;
    }
    case DriverActionKind::pickupContainer: {
        auto step = m_rig.silentRestoreContainer(record);
        co_await step;
        break;
    }
    case DriverActionKind::dropContainer: {
        auto step = m_rig.silentClearContainer(false);
        co_await step;
        break;
    }
    }
    m_applying = false;
}
