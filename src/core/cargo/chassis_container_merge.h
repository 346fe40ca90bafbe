#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// What coupling a chassis does with the container and seal the trip carries and those
// remembered for the chassis.
namespace ChassisContainerMergeOutcomes {
Q_NAMESPACE

enum class ChassisContainerMergeOutcome {
    // Neither side has a container.
    none,
    // The trip's container stays (also when both sides name the same one).
    keepTrip,
    // The remembered container is taken over without asking.
    takeDb,
    // The driver is asked whether to take the remembered container.
    askTakeDb,
    // Both sides name different containers: the driver chooses.
    askConflict,
};
Q_ENUM_NS(ChassisContainerMergeOutcome)

} // namespace ChassisContainerMergeOutcomes

using ChassisContainerMergeOutcomes::ChassisContainerMergeOutcome;

struct ChassisContainerMergeDecision
{
    ChassisContainerMergeOutcome outcome = ChassisContainerMergeOutcome::none;
    // Trimmed and upper-cased; empty where a side does not apply.
    QString tripContainer{};
    QString tripSeal{};
    QString rememberedContainer{};
    QString rememberedSeal{};

    bool operator==(const ChassisContainerMergeDecision &) const = default;
};

// Decides the merge by the containers alone (compared without blanks and commas, so
// "ABCU1234565, TGHU7654321" and "ABCU1234565TGHU7654321" agree); the seals only travel along.
class ChassisContainerMerge
{
public:
    struct Sides
    {
        QString tripContainer;
        QString tripSeal;
        QString rememberedContainer;
        QString rememberedSeal;
        // Take a remembered container over without asking when the trip has none.
        bool autoTakeRemembered = false;
    };

    [[nodiscard]] static ChassisContainerMergeDecision decide(const Sides &sides);
    // Trimmed, upper case, without white space and commas.
    [[nodiscard]] static QString normalize(const QString &text);
};

Q_DECLARE_METATYPE(ChassisContainerMergeDecision)
Q_DECLARE_METATYPE(ChassisContainerMerge::Sides)
