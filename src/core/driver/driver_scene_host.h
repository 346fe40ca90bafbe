#pragma once

#include "core/models/places/location_type.h"
#include "driver_place.h"
#include "driver_sound_service.h"

#include <QString>

// What the crossing handlers read and change of the driver work screen's shift state: the place
// the truck is in, the destination and the load, its storing and its redraw.
class DriverSceneHost
{
public:
    virtual ~DriverSceneHost() = default;

    [[nodiscard]] virtual bool isShiftOpen() const = 0;
    [[nodiscard]] virtual DriverPlace place() const = 0;
    virtual void setPlace(const DriverPlace &place) = 0;
    // The destination the driver chose; empty without one.
    [[nodiscard]] virtual QString destinationName() const = 0;
    [[nodiscard]] virtual LocationType destinationType() const = 0;
    // The containers on board as one text; empty without any.
    [[nodiscard]] virtual QString containerText() const = 0;
    virtual void persistGateState() = 0;
    virtual void persistLocalState() = 0;
    virtual void refreshScreen() = 0;
    virtual void playSound(DriverSound sound) = 0;
};
