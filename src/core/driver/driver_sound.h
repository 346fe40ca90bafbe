#pragma once

// The moments a driver should notice without looking. The last six are variants of the first
// eleven; canonicalSound() gives the kind each one sounds as.
enum class DriverSound {
    gateIn,
    gateOut,
    containerTook,
    containerDropped,
    routeChanged,
    taskArrived,
    coupleChassis,
    uncoupleChassis,
    shiftStart,
    shiftEnd,
    roleAsk,
    gateAutoIn,
    gateAutoOut,
    gateManual,
    routeAdded,
    routeRemoved,
    alert,
};

// The kind that sounds for a request: a variant's canonical kind, any other kind itself.
[[nodiscard]] DriverSound canonicalSound(DriverSound sound);
