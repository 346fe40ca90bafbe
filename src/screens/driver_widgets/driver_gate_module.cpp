/*
 * Keeps the location hub in step with the screen's input and the gate model: a change of either
 * one leads to rebuild(), which makes a whole new view from both.
 */
#include "driver_gate_module.h"

#include "core/driver/driver_gate_model.h"
#include "driver_location_hub.h"

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

DriverGateModule::DriverGateModule(Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_hub(new DriverLocationHub(services.clock, this))
{
    setObjectName(u"driverGateModule"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_hub);
    connect(&services.gates, &DriverGateModel::changed, this, &DriverGateModule::rebuild);
    connect(m_hub, &DriverLocationHub::actionChosen, this, &DriverGateModule::actionChosen);
    // Gives the hub a view of the default input until the first setInput().
    rebuild();
}

void DriverGateModule::setInput(const LocationHubInput &input)
{
    // Kept because a later gate change rebuilds from it without new input.
    m_input = input;
    rebuild();
}

const LocationHubView &DriverGateModule::view() const
{
    return m_hub->view();
}

void DriverGateModule::rebuild()
{
    const LocationHubGateState gate = m_services.gates.state(m_input.visible);
    m_hub->setView(LocationHubView(m_input, gate, m_services.places, m_services.clock));
    setVisible(m_input.visible);
}
