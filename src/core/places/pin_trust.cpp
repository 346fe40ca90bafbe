#include "pin_trust.h"

PinTrustLevel PinTrust::level(int confirmCount, int popularity, int rejectCount, int uniqueDrivers)
{
    const int c = confirmCount;
    const int r = rejectCount;
    if ((r >= 3 && c < r) || r > c + 1)
        return PinTrustLevel::rejected;
    // A new pin proves itself through confirmations or popularity first; two drivers who
    // both confirmed it lift it out of quarantine.
    if (c < 3 && popularity < 5)
        return uniqueDrivers >= 2 && c >= 1 ? PinTrustLevel::low : PinTrustLevel::quarantine;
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
    return level(confirmCount, 1, rejectCount) == PinTrustLevel::rejected;
}
