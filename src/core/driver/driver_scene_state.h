#pragma once

#include "driver_scene_host.h"

#include <QObject>

class DriverSoundService;
class PlannedRouteController;
class ShiftFlow;
struct ShiftScene;

// The driver screen's shift state as the crossing handlers read and change it: the place the
// truck is in (and the kind of the place entered last, which only this keeps), the destination
// and load of the screen's scene, the route's destination kind, the stored state and the sounds.
class DriverSceneState : public QObject, public DriverSceneHost
{
    Q_OBJECT
public:
    // The scene, the route that knows the destination's kind, the shift that stores them.
    struct Parts
    {
        ShiftScene &scene;
        const PlannedRouteController &route;
        ShiftFlow &shift;
        DriverSoundService &sounds;
    };

    explicit DriverSceneState(Parts parts, QObject *parent = nullptr);

    [[nodiscard]] bool isShiftOpen() const override;
    [[nodiscard]] DriverPlace place() const override;
    void setPlace(const DriverPlace &place) override;
    [[nodiscard]] QString destinationName() const override;
    [[nodiscard]] LocationType destinationType() const override;
    [[nodiscard]] QString containerText() const override;
    void persistGateState() override;
    void persistLocalState() override;
    void refreshScreen() override { Q_EMIT changed(); }
    void playSound(DriverSound sound) override;

Q_SIGNALS:
    void changed();

private:
    Parts m_parts;
    LocationType m_currentPlaceType = LocationType::terminal;
};
