#pragma once

#include "core/models/gates/gate_direction.h"
#include "core/platform/guarded.h"
#include "crossing_undo_host.h"
#include "driver_action_stack.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class BusyFlag;
class ChassisActions;
class Clock;
class ContainerActions;

// Undo and redo of the driver work screen: the undoable actions (gate crossings and rig
// changes) are recorded on a DriverActionStack; undo reverses the newest, redo replays the
// newest undone. Crossings are reversed and replayed through the screen's gate corrections and
// its manual gate action, rig changes through the quiet forms of the chassis and container
// actions. While one runs, what it causes is not recorded again.
class DriverUndoRedo : public QObject
{
    Q_OBJECT
public:
    // What the controls depend on.
    struct Situation
    {
        bool shiftOpen = false;
        // A driver action is being sent or the shift is being closed.
        bool busy = false;
        std::optional<GateDirection> lastGateAction{};
        QString lastGateLocation{};
    };

    // The screen's gate steps that reverse and replay crossings.
    struct GateSteps
    {
        // Takes a false entry back; with the record, its on-road segment is restored.
        std::function<Guarded<bool>(std::optional<DriverActionRecord>)> undoEntry;
        // Takes an exit back: the truck is inside again. Both false when refused.
        std::function<Guarded<bool>()> undoExit;
        std::function<Guarded<>(PinRelevanceFade)> fadePin;
        // A manual entry (forced as a correction) or exit.
        std::function<Guarded<>(GateDirection direction, bool correction)> manualGate;
    };

    // How long after an undo the same action coming again takes the undone record back.
    static constexpr std::chrono::seconds mergeWindow{15};

    DriverUndoRedo(ChassisActions &chassis, ContainerActions &containers, Clock &clock,
                   GateSteps gates, std::function<Situation()> situation,
                   QObject *parent = nullptr);

    // Records a successful action at the named place (the last gate's when none); nothing
    // while an undo or redo runs.
    void record(DriverActionRecord record, std::optional<QString> placeName = std::nullopt);

    [[nodiscard]] bool canUndo() const;
    [[nodiscard]] bool canRedo() const;
    Guarded<> undo();
    Guarded<> redo();

    [[nodiscard]] bool applying() const { return m_applying; }
    [[nodiscard]] const DriverActionStack &stack() const { return m_stack; }

Q_SIGNALS:
    void changed();

private:
    // The quiet rig operations that reverse and replay rig actions.
    enum class QuietRigStep { couple, uncouple, takeBack, dropAgain, restore };

    Guarded<> reverse(DriverActionRecord record);
    Guarded<> reverseCrossing(DriverActionRecord record);
    Guarded<> replay(DriverActionRecord record);
    Guarded<> runQuietStep(QuietRigStep step, DriverActionRecord record);
    [[nodiscard]] static std::optional<QuietRigStep> reversalOf(DriverActionKind kind);
    [[nodiscard]] static std::optional<QuietRigStep> replayOf(DriverActionKind kind);
    Guarded<> undoLastGateWithoutRecord(GateDirection lastGateAction, QString lastGateLocation);
    [[nodiscard]] bool idle() const;
    // Marks the frame of an undo or redo as applying until it ends.
    [[nodiscard]] BusyFlag markApplying();

    ChassisActions &m_chassis;
    ContainerActions &m_containers;
    Clock &m_clock;
    GateSteps m_gates;
    std::function<Situation()> m_situation;
    DriverActionStack m_stack;
    bool m_applying = false;
};
