/*
 * Settles what happens to the containers at a coupling by comparing their normalised numbers. The
 * decision carries the texts trimmed and upper-cased but with inner blanks and commas kept, so the
 * normalised form serves the comparison alone. A text of nothing but blanks and commas counts as
 * no container.
 */
#include "chassis_container_merge.h"

#include "core/models/common/input_normalizer.h"

QString ChassisContainerMerge::normalize(const QString &text)
{
    QString normalized = InputNormalizer::upperTrimmed(text);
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
        return {Outcome::keepTrip,
                InputNormalizer::upperTrimmed(sides.tripContainer),
                InputNormalizer::upperTrimmed(sides.tripSeal),
                {},
                {}};

    // Starts out as a conflict; the branches below correct the outcome when the trip has no
    // container or both sides agree.
    ChassisContainerMergeDecision decision{Outcome::askConflict,
                                           InputNormalizer::upperTrimmed(sides.tripContainer),
                                           InputNormalizer::upperTrimmed(sides.tripSeal),
                                           InputNormalizer::upperTrimmed(sides.rememberedContainer),
                                           InputNormalizer::upperTrimmed(sides.rememberedSeal)};
    if (trip.isEmpty()) {
        decision.outcome = sides.autoTakeRemembered ? Outcome::takeDb : Outcome::askTakeDb;
        // The trip's text may still hold a stray comma here, and its seal belongs to no container.
        decision.tripContainer.clear();
        decision.tripSeal.clear();
    } else if (trip == remembered) {
        decision.outcome = Outcome::keepTrip;
        // The trip's own seal wins; only a blank one is replaced, for instance by a remembered
        // "S77".
        if (decision.tripSeal.isEmpty())
            decision.tripSeal = decision.rememberedSeal;
    }
    return decision;
}
