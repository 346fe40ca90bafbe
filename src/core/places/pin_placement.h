#pragma once

#include "core/models/gates/gate_definition.h"
#include "deleted_pins_store.h"
#include "geo_point.h"
#include "stored_pin.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <variant>

// The place a new point belongs to.
struct PinPlace
{
    QString name{}; // the display form of the place name
    QString locationId{}; // as given, else the key of the name

    friend bool operator==(const PinPlace &, const PinPlace &) = default;
};

// Why no pin may be made at a place.
struct PinPlaceRefusal
{
    enum class Reason {
        noName,
        junkName, // a plate, a gate number or another name that is no place
        junkLocationId,
    };

    Reason reason = Reason::noName;
    QString refused{}; // the name or location id refused

    friend bool operator==(const PinPlaceRefusal &, const PinPlaceRefusal &) = default;
};

// A point a driver or planner puts on the map, cleaned.
struct NewPin
{
    PinPlace place{};
    QString label{}; // the point's own label, trimmed; empty for none
    QString roleText{}; // the role word trimmed and in lower case, in whichever language
    GeoPoint at{};
    QString coordinates{}; // the position text as given, trimmed
    bool allowReviveTombstone = false; // the driver insists on a pin where one was deleted
    bool forceNewBarrier = false; // a barrier of its own, however close to another
};

// Changes to the device's tombstones. They are applied in this order: ids cleared, the
// tombstone area around a point cleared, ids tombstoned (with the positions listed).
struct TombstoneChanges
{
    QStringList clearIds{};
    std::optional<GeoPoint> clearAround{};
    QStringList markIds{};
    QList<DeletedPinCoord> markPositions{};

    friend bool operator==(const TombstoneChanges &, const TombstoneChanges &) = default;
};

// What made a step of the placement take its turn; worth a line in the log.
enum class PlacementNote {
    none,
    nearTombstone, // absorbed: the point lies in a tombstone's area
    nearNewTombstone, // absorbed: a tombstone made while the pins were read covers it
    tombstonedId, // the id it lands on is tombstoned on the device: a fresh id instead
    deletedAtSameSpot, // absorbed: the pin it lands on was deleted in the backend right there
    deletedElsewhere, // the pin it lands on was deleted in the backend elsewhere: a fresh id
};

// One step of placing a point: whether the point is absorbed (no pin is written, yet the point
// counts as placed), what changes on the device's tombstones, and why.
struct PlacementStep
{
    bool absorbed = false;
    PlacementNote note = PlacementNote::none;
    QString notedGateId{}; // the gate id the note is about
    TombstoneChanges tombstones{};

    friend bool operator==(const PlacementStep &, const PlacementStep &) = default;
};

// The pin a point makes or moves, decided in two steps: its target from the pins of the place,
// then what is written from the pin stored under the target's id.
struct PinPlan
{
    QString gateId{};
    QString roleText{}; // "parking" for an exit beside an entry of the place
    QString coordinates{}; // the point's text, or the merged position when it moves a pin
    QString label{}; // written only when not empty
    qsizetype sameRoleCount = 0; // pins of the place with the pin's role, before this one
    bool updateStored = false; // change the stored pin instead of inserting one
    bool revive = false; // the stored pin comes back from its soft deletion
    int popularity = 1; // of an inserted pin, or of the stored one after the change
    PlacementStep step{};

    friend bool operator==(const PinPlan &, const PinPlan &) = default;
};

// Where a new point goes among the crowd-built pins: whether it merges into a pin of its place
// and role or makes a barrier of its own, and how it meets the pins deleted on the device
// (tombstones) or in the backend. The backend sender reads in three steps (the tombstones, the
// place's pins, the pin stored under the chosen id) and asks after each one what follows; the
// rules never read or write anything themselves.
class PinPlacement
{
public:
    // The place of a point named so: the display form of the name, and the location id as
    // given, else the key of the name.
    [[nodiscard]] static std::variant<PinPlace, PinPlaceRefusal> place(QStringView terminalName,
                                                                       QStringView locationId);

    // Before the pins are read: a point in a tombstone's area is absorbed, unless the driver
    // insists; then the tombstones of the area go.
    [[nodiscard]] static PlacementStep checkTombstoneArea(const NewPin &pin,
                                                          const DeletedPinsSnapshot &tombstones);

    // The pin the point lands on, from the pins of every place (as the sender fetches them) and
    // the tombstones as they stand after that read. An exit within 180 m of an entry of the
    // place becomes a parking point. A labelled point is keyed by its label; otherwise it
    // merges into the nearest pin of its place and role within 35 m, moving it halfway, unless
    // a barrier of its own is forced; otherwise it is the next barrier of the role.
    [[nodiscard]] static PinPlan planTarget(const NewPin &pin, const QList<GateDefinition> &pins,
                                            const DeletedPinsSnapshot &tombstones);

    // What is written, given the pin stored under the target's id (nothing when none is) and
    // the tombstones as they stand after that read: an existing pin is raised in popularity and
    // moved; one deleted in the backend comes back only when the driver insists, absorbs the
    // point at its own spot, and otherwise leaves its id to a fresh one.
    [[nodiscard]] static PinPlan planWrite(const NewPin &pin, const PinPlan &target,
                                           const std::optional<StoredPin> &stored,
                                           const QList<GateDefinition> &pins,
                                           const DeletedPinsSnapshot &tombstones);
};

Q_DECLARE_METATYPE(PlacementNote)
