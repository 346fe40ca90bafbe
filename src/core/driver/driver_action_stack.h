#pragma once

#include "core/models/trips/rig_numbers.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

// What the driver did that undo can take back.
enum class DriverActionKind {
    gateIn,
    gateOut,
    coupleChassis,
    uncoupleChassis,
    pickupContainer,
    dropContainer
};

// One undoable action of the driver work screen, as much as its reversal and replay need.
struct DriverActionRecord
{
    DriverActionKind kind = DriverActionKind::gateIn;
    // The location key of the place the action happened at; empty for a blank name.
    QString locationId{};
    // The on-road segment an entry closed: its start and origin ("" without one).
    std::optional<QDateTime> onRoadStartedAt{};
    QString onRoadFromLocation{};
    // The rig's chassis, container and seal as the action found or left them.
    RigUnit chassis{};
    RigCargoNumber container{};
    RigCargoNumber seal{};
    // The pin of a crossing and its role; empty when none.
    QString gateId{};
    QString gateRole{};
    double lat = 0;
    double lng = 0;

    friend bool operator==(const DriverActionRecord &, const DriverActionRecord &) = default;
};

// The driver's last actions to undo and the undone ones to redo, each kept five deep (the
// oldest falls out). An action of the kind just undone that comes again within the merge window
// is the same action happening again (the engine detecting the undone entry anew): it takes the
// undone record back instead of making a new one, so redo is not lost to it.
class DriverActionStack
{
public:
    static constexpr int maxDepth = 5;

    // Appends to the undo list; a new action ends what could be redone.
    void push(const DriverActionRecord &record);
    // The newest record to undo, moved to the redo list; none when there is nothing to undo.
    std::optional<DriverActionRecord> popUndo();
    // The newest record to redo, moved back to the undo list; none when there is none.
    std::optional<DriverActionRecord> popRedo();
    // Puts a record on the redo list alone (an undo of something that was never recorded).
    void seedRedo(const DriverActionRecord &record);
    [[nodiscard]] std::optional<DriverActionRecord> peekRedo() const;
    [[nodiscard]] bool canRedo() const { return !m_redo.isEmpty(); }
    // Moves the newest redo record back when it is of this kind.
    void absorbMatchingRedo(DriverActionKind kind);

    // Records an action done at `now`: within the merge window, an action of the kind of the
    // newest redo record takes that record back (true); otherwise it is pushed (false).
    bool record(const DriverActionRecord &record, const QDateTime &now);
    void openMergeWindow(const QDateTime &until) { m_mergeUntil = until; }
    void closeMergeWindow() { m_mergeUntil.reset(); }

    [[nodiscard]] const QList<DriverActionRecord> &undoList() const { return m_undo; }
    [[nodiscard]] const QList<DriverActionRecord> &redoList() const { return m_redo; }
    [[nodiscard]] int undoDepth() const { return int(m_undo.size()); }
    [[nodiscard]] int redoDepth() const { return int(m_redo.size()); }

private:
    static void append(QList<DriverActionRecord> &list, const DriverActionRecord &record);

    QList<DriverActionRecord> m_undo;
    QList<DriverActionRecord> m_redo;
    std::optional<QDateTime> m_mergeUntil;
};

Q_DECLARE_METATYPE(DriverActionRecord)
