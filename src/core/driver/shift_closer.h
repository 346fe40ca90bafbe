#pragma once

#include "core/places/geo_point.h"
#include "core/platform/guarded.h"
#include "core/platform/launched_task.h"
#include "shift_flow.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class DriverLogisticsSwitch;

// Closes the driver's shift: the last on-road segment ends, SHIFT_END goes into the journal
// with where it happened, the geofence engine stops and submits the shift report, and every
// planner of every linked company sees the driver unavailable. The device keeps the place the
// truck stands at, with a fresh position, for the next shift.
class ShiftCloser : public QObject
{
    Q_OBJECT
public:
    // How long the close waits for the position and for a street address.
    static constexpr std::chrono::milliseconds positionLimit = std::chrono::seconds(5);
    static constexpr std::chrono::milliseconds addressLimit = std::chrono::seconds(2);
    // The fresh position of the place the truck stays inside.
    static constexpr std::chrono::milliseconds insidePositionLimit = std::chrono::seconds(10);

    ShiftCloser(ShiftServices services, ShiftFlow &flow, ShiftScene &scene,
                DriverLogisticsSwitch &logistics, ShiftFlow::DriverSource driver, ShiftHooks hooks,
                QObject *parent = nullptr);

    // From the start of a close until its rows and reports are written: the shift's controls
    // rest, while the screen shows the shift closed from the tap.
    [[nodiscard]] bool finishing() const { return m_finishing; }
    void setFinishing(bool finishing);

    // Closes the shift on the screen and the device at once, its writes behind; nothing while a
    // close runs.
    Guarded<> finishShift();
    // The engine closed the shift by its safety cap and submitted the report: the screen's
    // shift closes too, so that nothing tracks the old shift again.
    void closeAfterSafetyCap();

Q_SIGNALS:
    void changed();
    // Tracking stopped: the screen says so.
    void trackingStopped();

private:
    struct Whereabouts
    {
        std::optional<GeoPoint> at{};
        QString address{};
    };
    // The device's position within positionLimit and its street address, if any.
    Guarded<Whereabouts> locate();
    // The close's rows, the engine's stop with the shift report, the reports and the unavailable
    // status, in this order.
    LaunchedTask closeBehind(QString place);
    // The screen's part of every close, once the engine stopped.
    void markShiftClosed();
    Guarded<> announceUnavailable();
    LaunchedTask markUnavailableEverywhere(ShiftDriver driver);

    ShiftServices m_services;
    ShiftFlow &m_flow;
    ShiftScene &m_scene;
    DriverLogisticsSwitch &m_logistics;
    ShiftFlow::DriverSource m_driver;
    ShiftHooks m_hooks;
    bool m_finishing = false;
};
