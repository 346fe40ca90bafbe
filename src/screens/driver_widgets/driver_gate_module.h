#pragma once

#include "core/driver/location_hub_view.h"

#include <QWidget>

class Clock;
class DriverGateModel;
class DriverLocationHub;
class GateLoader;

// The location hub bound to the driver's gate state: rebuilt from the screen's values and the
// gate state (DriverGateModel) each time either changes, its controls locked while a gate action
// runs or pauses after one.
class DriverGateModule final : public QWidget
{
    Q_OBJECT

public:
    struct Services
    {
        const DriverGateModel &gates;
        const GateLoader &places;
        Clock &clock;
    };

    explicit DriverGateModule(Services services, QWidget *parent = nullptr);

    void setInput(const LocationHubInput &input);
    [[nodiscard]] DriverLocationHub *hub() const { return m_hub; }
    [[nodiscard]] const LocationHubView &view() const;

Q_SIGNALS:
    void actionChosen(LocationHubAction action);

private:
    void rebuild();

    Services m_services;
    LocationHubInput m_input;
    DriverLocationHub *m_hub;
};
