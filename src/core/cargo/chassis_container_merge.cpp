#include "chassis_container_merge.h"

namespace {

QString upper(const QString &text)
{
    return text.trimmed().toUpper();
}

} // namespace

QString ChassisContainerMerge::normalize(const QString &text)
{
    QString normalized = upper(text);
    normalized.removeIf([](QChar c) { return c.isSpace() || c == u','; });
    return normalized;
}

ChassisContainerMergeDecision ChassisContainerMerge::decide(const Sides &sides)
{
    const QString trip = normalize(sides.tripContainer);
    const QString remembered = normalize(sides.rememberedContainer);
    using Outcome = ChassisContainerMergeOutcome;
    if (trip.isEmpty() && remembered.isEmpty())
        return {};
    if (remembered.isEmpty())
        return {Outcome::keepTrip, upper(sides.tripContainer), upper(sides.tripSeal), {}, {}};

    ChassisContainerMergeDecision decision{Outcome::askConflict, upper(sides.tripContainer),
                                           upper(sides.tripSeal), upper(sides.rememberedContainer),
                                           upper(sides.rememberedSeal)};
    if (trip.isEmpty()) {
        decision.outcome = sides.autoTakeRemembered ? Outcome::takeDb : Outcome::askTakeDb;
        decision.tripContainer.clear();
        decision.tripSeal.clear();
    } else if (trip == remembered) {
        decision.outcome = Outcome::keepTrip;
        if (decision.tripSeal.isEmpty())
            decision.tripSeal = decision.rememberedSeal;
    }
    return decision;
}
