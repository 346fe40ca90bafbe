#pragma once

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

class PreferenceStore;

// Where a tombstoned pin stood.
struct DeletedPinCoord
{
    QString gateId{}; // trimmed, never empty
    double lat = 0;
    double lng = 0;

    friend bool operator==(const DeletedPinCoord &, const DeletedPinCoord &) = default;
};

// The pins deleted from this device, whatever the backend still returns.
struct DeletedPinsSnapshot
{
    QSet<QString> ids{};
    QList<DeletedPinCoord> coords{}; // at most one per gate id

    [[nodiscard]] bool isDeleted(QStringView gateId) const;
    // Whether a tombstone with coordinates lies within 35 m of the point.
    [[nodiscard]] bool isNearDeleted(double lat, double lng) const;

    friend bool operator==(const DeletedPinsSnapshot &, const DeletedPinsSnapshot &) = default;
};

// Tombstones of pins deleted from this device: the backend sender writes them when it
// soft-deletes or re-creates pins, leaves the tombstoned pins out of every gate fetch and
// refuses a new pin within 35 m of one unless the driver insists.
//
// The snapshot is read once and then served from memory. Every write applies its change to the
// lists as stored at that moment, in one atomic step per list, so that tombstones another
// window of the program wrote meanwhile are kept.
class DeletedPinsStore
{
public:
    static constexpr QStringView idsKey = u"deleted_gate_ids_v1";
    static constexpr QStringView coordsKey = u"deleted_gate_coords_v1";

    explicit DeletedPinsStore(PreferenceStore &preferences);

    // Read from the store once, then served from memory.
    [[nodiscard]] DeletedPinsSnapshot snapshot();
    // Tombstones the ids, and the coordinates' ids with their positions (replacing a position
    // stored before). False when the store could not be written: the snapshot then shows
    // what is stored.
    bool markDeletedWithCoords(const QList<DeletedPinCoord> &coords, const QStringList &gateIds);
    bool markDeleted(const QStringList &gateIds);
    bool markDeletedOne(const QString &gateId);
    // Removes the tombstones of the ids, positions included.
    bool clearDeleted(const QStringList &gateIds);
    // Removes the tombstones with a position within 35 m of the point; tombstones without a
    // position stay.
    bool clearNear(double lat, double lng);

private:
    struct Change
    {
        QSet<QString> addIds{};
        QList<DeletedPinCoord> putCoords{};
        QSet<QString> removeIds{};
    };

    bool write(const Change &change);

    PreferenceStore &m_preferences;
    std::optional<DeletedPinsSnapshot> m_snapshot;
};

Q_DECLARE_METATYPE(DeletedPinsSnapshot)
