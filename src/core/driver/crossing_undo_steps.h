#pragma once

#include "crossing_undo_host.h"

#include <QObject>

class DriverScreenParts;

// The driver screen's undo stack as the crossings reach it, and the corrections of a false
// crossing, on the parts that keep and carry them.
class CrossingUndoSteps : public QObject, public CrossingUndoHost
{
    Q_OBJECT
public:
    explicit CrossingUndoSteps(DriverScreenParts &parts, QObject *parent = nullptr);

    [[nodiscard]] bool isApplyingStackAction() const override;
    void recordUndoableCrossing(const AutoCrossingRecord &record) override;
    Guarded<> undoRouteOfFalseCrossing() override;
    Guarded<bool> undoFalseAutoIn() override;
    Guarded<bool> restoreStillInsideCorrection(bool skipPinCleanupDialog) override;
    Guarded<> fadePinRelevance(PinRelevanceFade fade) override;

private:
    DriverScreenParts &m_parts;
};
