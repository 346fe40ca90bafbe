/*
 * Folds the variant kinds into the kinds that have a cue; the default returns the rest unchanged,
 * so folding twice changes nothing.
 */
#include "driver_sound.h"

DriverSound canonicalSound(DriverSound sound)
{
    switch (sound) {
    case DriverSound::gateAutoIn:
    case DriverSound::gateManual:
        return DriverSound::gateIn;
    case DriverSound::gateAutoOut:
        return DriverSound::gateOut;
    case DriverSound::routeAdded:
    case DriverSound::routeRemoved:
        return DriverSound::routeChanged;
    case DriverSound::alert:
        return DriverSound::taskArrived;
    default:
        return sound;
    }
}
