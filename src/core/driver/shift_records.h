#pragma once

#include "driver_state_storage.h"

#include <QString>

class CorvaneGeofenceService;
class GateActionsController;
class PreferenceStore;
struct ShiftScene;

// Writes the screen's shift and gate state as the driver and gate records of DriverStateStorage,
// so that an open shift, and the place the truck stands at, outlive the app.
class ShiftRecords
{
public:
    struct Sources
    {
        const ShiftScene &scene;
        const GateActionsController &gates;
        const CorvaneGeofenceService &engine;
    };

    ShiftRecords(PreferenceStore &store, QString driverId);

    [[nodiscard]] static DriverLocalState localStateOf(const Sources &sources);
    [[nodiscard]] static GatePersistedState gateStateOf(const Sources &sources);

    // Each logs when the store kept nothing.
    void saveLocal(const Sources &sources) const;
    void saveGate(const Sources &sources) const;

private:
    PreferenceStore &m_store;
    QString m_driverId;
};
