/*
 * Lets the crossing handlers read and change the screen's shared scene without a copy of it in
 * between. Only the kind of the current place is kept here, beside the scene. Setting the place
 * tells changed() but stores nothing, so saving takes a separate call of a persist method.
 */
#include "driver_scene_state.h"

#include "driver_screen_parts.h"
#include "driver_sound_service.h"
#include "planned_route_controller.h"

DriverSceneState::DriverSceneState(DriverScreenParts &parts, QObject *parent)
    : QObject(parent)
    , m_parts(parts)
{
}

bool DriverSceneState::isShiftOpen() const
{
    return m_parts.scene().shiftActive;
}

DriverPlace DriverSceneState::place() const
{
    const ShiftScene &scene = m_parts.scene();
    // One coordinate alone gives no point.
    const bool known = scene.insideLat && scene.insideLng;
    return {
        .inside
        = known ? std::optional(GeoPoint{*scene.insideLat, *scene.insideLng}) : std::nullopt,
        .insideName = scene.insideName,
        .currentType = m_currentPlaceType,
    };
}

void DriverSceneState::setPlace(const DriverPlace &place)
{
    // An equal place raises no changed(). The parameter hides the method of the same name, hence
    // this->.
    if (place == this->place())
        return;
    ShiftScene &scene = m_parts.scene();
    // Both coordinates are set or cleared together, as place() needs the pair.
    scene.insideLat = place.inside ? std::optional(place.inside->lat) : std::nullopt;
    scene.insideLng = place.inside ? std::optional(place.inside->lng) : std::nullopt;
    scene.insideName = place.insideName;
    m_currentPlaceType = place.currentType;
    Q_EMIT changed();
}

QString DriverSceneState::destinationName() const
{
    return m_parts.scene().destinationName;
}

LocationType DriverSceneState::destinationType() const
{
    return m_parts.route().destinationType();
}

QString DriverSceneState::containerText() const
{
    return m_parts.scene().rig.container.number;
}

void DriverSceneState::persistGateState()
{
    m_parts.shiftFlow().saveGateState();
}

void DriverSceneState::persistLocalState()
{
    m_parts.shiftFlow().saveLocalState();
}

void DriverSceneState::playSound(DriverSound sound)
{
    m_parts.services().sounds.play(sound);
}
