#pragma once

#include "location_hub_view.h"

#include <QObject>

class GateActionsController;

// The driver's gate state as the location hub shows it: read from the gate actions controller,
// told through changed() each time the controller changes.
class DriverGateModel final : public QObject
{
    Q_OBJECT
public:
    explicit DriverGateModel(GateActionsController &gates, QObject *parent = nullptr);

    // The hub's gate state; the manual exit's suspicion shows only on a visible hub.
    [[nodiscard]] LocationHubGateState state(bool visible) const;

Q_SIGNALS:
    void changed();

private:
    GateActionsController &m_gates;
};
