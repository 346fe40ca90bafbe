/*
 * Turns the counters of a pin into a grade and an action word into new counters. An action goes
 * through feedbackOf to a feedback kind, and bump applies that to a copy of the counters. On a
 * rejection, bump grades the raised counts again to decide on deletion.
 */
#include "pin_trust.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<QStringView, 3> rejectingActions{u"nothing_here", u"reject", u"false_trigger"};
constexpr std::array<QStringView, 8> confirmingActions{
    u"confirm", u"rename",   u"reclassify", u"hit",
    u"auto_in", u"auto_out", u"manual_in",  u"manual_out",
};

[[nodiscard]] bool isOneOf(QStringView word, const auto &words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

} // namespace

PinTrustLevel PinTrust::level(int confirmCount, int popularity, int rejectCount, int uniqueDrivers)
{
    const int c = confirmCount;
    const int r = rejectCount;
    // Rejection is tested first, so high popularity can't outweigh it. With 2 confirmations, 3
    // rejections reject the pin; with none, 2 do. A tie such as 3 and 3 passes.
    if ((r >= 3 && c < r) || r > c + 1)
        return PinTrustLevel::rejected;
    // A new pin proves itself through confirmations or popularity first; two drivers who
    // both confirmed it lift it out of quarantine.
    if (c < 3 && popularity < 5)
        return uniqueDrivers >= 2 && c >= 1 ? PinTrustLevel::low : PinTrustLevel::quarantine;
    // With popularity below 5 and fewer than 3 drivers, 4 confirmations give high without a
    // rejection and medium with one.
    if (popularity >= 5 || c >= 5 || uniqueDrivers >= 3 || c - r >= 4)
        return PinTrustLevel::high;
    return PinTrustLevel::medium;
}

PinTrustLevel PinTrust::level(const GateDefinition &gate)
{
    return level(gate.confirmCount, gate.popularity, gate.rejectCount, gate.uniqueDrivers);
}

bool PinTrust::shouldSoftDeleteAfterReject(int confirmCount, int rejectCount)
{
    // The popularity of 1 is a filler: the rejected grade depends on the two counts alone.
    return level(confirmCount, 1, rejectCount) == PinTrustLevel::rejected;
}

PinFeedback PinTrust::feedbackOf(QStringView action)
{
    if (isOneOf(action, rejectingActions))
        return PinFeedback::rejecting;
    if (isOneOf(action, confirmingActions))
        return PinFeedback::confirming;
    return PinFeedback::none;
}

PinTrustBump PinTrust::bump(const PinCounters &counters, PinFeedback feedback)
{
    PinTrustBump bump{.counters = counters};
    PinCounters &after = bump.counters;
    switch (feedback) {
    case PinFeedback::none:
        break;
    case PinFeedback::confirming:
        ++after.confirmCount;
        ++after.uniqueDrivers;
        if (after.popularity >= 0)
            ++after.popularity;
        break;
    case PinFeedback::rejecting:
        ++after.rejectCount;
        if (after.popularity > 0)
            --after.popularity;
        // Reads the counts after the increment: an unconfirmed pin survives its first rejection
        // and goes at the second.
        bump.softDelete = shouldSoftDeleteAfterReject(after.confirmCount, after.rejectCount);
        break;
    }
    return bump;
}
