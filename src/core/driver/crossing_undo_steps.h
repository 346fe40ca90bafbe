#pragma once

#include "crossing_undo_host.h"

#include <QObject>

class CrossingCorrections;
class DriverUndoRedo;
class GatePinModeration;
class PlannedRouteController;

// The driver screen's undo stack as the crossings reach it, and the corrections of a false
// crossing, on the parts that keep and carry them.
class CrossingUndoSteps : public QObject, public CrossingUndoHost
{
    Q_OBJECT
public:
    struct Parts
    {
        DriverUndoRedo &stack;
        PlannedRouteController &route;
        GatePinModeration &pins;
    };

    explicit CrossingUndoSteps(Parts parts, QObject *parent = nullptr);

    // The corrections are built over the crossing actions that hold these steps, so they come
    // once built; a correction asked for before that is refused.
    void setCorrections(CrossingCorrections *corrections) { m_corrections = corrections; }

    [[nodiscard]] bool isApplyingStackAction() const override;
    void recordUndoableCrossing(const AutoCrossingRecord &record) override;
    Guarded<> undoRouteOfFalseCrossing() override;
    Guarded<bool> undoFalseAutoIn() override;
    Guarded<bool> restoreStillInsideCorrection(bool skipPinCleanupDialog) override;
    Guarded<> fadePinRelevance(PinRelevanceFade fade) override;

private:
    Parts m_parts;
    CrossingCorrections *m_corrections = nullptr;
};
