#pragma once

#include "core/models/trips/terminal_phase.h"
#include "core/platform/guarded.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

class DriverEventLog;
class GateActionsController;
class GateLoader;
class LiveStatusPusher;
class PositionSource;

// The stage of a terminal visit the driver marks (gate, parking, office...): the screen shows it
// at once, and it goes to the journal with the position and to the live status. Before an
// arrival there is no visit, and nothing is marked.
class TerminalStageMarker : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        GateActionsController &gates;
        DriverEventLog &eventLog;
        PositionSource &positions;
        LiveStatusPusher &liveStatus;
        const GateLoader &places;
    };
    // The containers on board as the journal names them; empty without any.
    using ContainerSource = std::function<QString()>;

    static constexpr std::chrono::milliseconds positionLimit = std::chrono::seconds(12);

    TerminalStageMarker(Services services, ContainerSource containers, QObject *parent = nullptr);

    // The stage stays marked whether or not the position comes and the entry is written.
    Guarded<> mark(TerminalPhase phase);

Q_SIGNALS:
    void changed();

private:
    Services m_services;
    ContainerSource m_containers;
};
