/*
 * Keeps tombstones in two preferences: a set of gate ids, and a list of small JSON texts with
 * positions. The public changes are turned into a Change, which write() applies to both lists and
 * then mirrors in the cached snapshot. Questions are answered from that snapshot, by id or by
 * distance. An id may stand without a position, but a position is stored together with its id.
 */
#include "deleted_pins_store.h"

#include "core/models/common/json_fields.h"
#include "core/platform/preference_store.h"
#include "core/platform/unreadable_value.h"
#include "geo_point.h"
#include "place_distances.h"
#include "places_logging.h"
#include "stored_id_set.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

[[nodiscard]] std::optional<DeletedPinCoord> decodeCoord(const QString &element)
{
    const std::optional<QJsonObject> object = JsonFields::parseObject(element);
    if (!object)
        return std::nullopt;
    const QString gateId = JsonFields::text(*object, u"g").trimmed();
    const QJsonValue lat = object->value(u"lat");
    const QJsonValue lng = object->value(u"lng");
    if (gateId.isEmpty() || !lat.isDouble() || !lng.isDouble())
        return std::nullopt;
    return DeletedPinCoord{gateId, lat.toDouble(), lng.toDouble()};
}

// Writes the same three keys that decodeCoord() reads; changing one side alone would make the
// stored positions unreadable.
[[nodiscard]] QString encodeCoord(const DeletedPinCoord &coord)
{
    const QJsonObject object{{u"g"_s, coord.gateId}, {u"lat"_s, coord.lat}, {u"lng"_s, coord.lng}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A gate id stands once: a new position replaces the one stored before.
void putCoord(QList<DeletedPinCoord> &coords, const DeletedPinCoord &coord)
{
    coords.removeIf([&coord](const DeletedPinCoord &old) { return old.gateId == coord.gateId; });
    coords.append(coord);
}

// Elements that are not JSON objects with a gate id and numeric coordinates are left out; the
// problem says so, so that a write keeps the stored list aside before it replaces it.
[[nodiscard]] QList<DeletedPinCoord>
decodeCoords(const std::optional<PreferenceStore::Value> &stored, QString *problem = nullptr)
{
    // Built through putCoord(), so when a stored list names a gate twice, the later element wins
    // and the result holds one position per gate.
    QList<DeletedPinCoord> coords;
    if (!stored)
        return coords;
    const QStringList *elements = std::get_if<QStringList>(&*stored);
    if (!elements) {
        if (problem)
            *problem = u"not a list of texts"_s;
        return coords;
    }
    qsizetype unreadable = 0;
    for (const QString &element : *elements) {
        if (const std::optional<DeletedPinCoord> coord = decodeCoord(element))
            putCoord(coords, *coord);
        else
            ++unreadable;
    }
    // Example: three elements of which one is broken give "1 of 3 positions cannot be read", while
    // the two good ones are still returned.
    if (problem && unreadable > 0)
        *problem = u"%1 of %2 positions cannot be read"_s.arg(unreadable).arg(elements->size());
    return coords;
}

[[nodiscard]] QStringList encodeCoords(const QList<DeletedPinCoord> &coords)
{
    QStringList elements;
    elements.reserve(coords.size());
    for (const DeletedPinCoord &coord : coords)
        elements.append(encodeCoord(coord));
    return elements;
}

// Blank ids are dropped and repeated ones collapse, so the sets in a Change hold only usable ids.
[[nodiscard]] QSet<QString> trimmedIds(const QStringList &gateIds)
{
    QSet<QString> ids;
    for (const QString &id : gateIds) {
        if (const QString trimmed = id.trimmed(); !trimmed.isEmpty())
            ids.insert(trimmed);
    }
    return ids;
}

} // namespace

bool DeletedPinsSnapshot::isDeleted(QStringView gateId) const
{
    // Stored ids are trimmed, so the question is trimmed too; letter case still counts. A blank id
    // is never deleted.
    const QStringView id = gateId.trimmed();
    return !id.isEmpty() && ids.contains(id.toString());
}

// Tombstones without a position cannot answer here; they are found by id only. A pin exactly at
// the limit still counts as near.
bool DeletedPinsSnapshot::isNearDeleted(double lat, double lng) const
{
    return std::any_of(coords.begin(), coords.end(), [lat, lng](const DeletedPinCoord &coord) {
        return greatCircleMeters({lat, lng}, {coord.lat, coord.lng})
            <= PlaceDistances::tombstoneAreaMeters;
    });
}

DeletedPinsStore::DeletedPinsStore(PreferenceStore &preferences)
    : m_preferences(preferences)
{
}

DeletedPinsSnapshot DeletedPinsStore::snapshot()
{
    // The first call reads both lists; later ones return a copy of the memory until a failed write
    // empties it.
    if (!m_snapshot) {
        m_snapshot = DeletedPinsSnapshot{
            StoredIdSet::read(m_preferences, idsKey.toString(), StoredIdSet::Case::kept),
            decodeCoords(m_preferences.value(coordsKey.toString()))};
    }
    return *m_snapshot;
}

bool DeletedPinsStore::markDeletedWithCoords(const QList<DeletedPinCoord> &coords,
                                             const QStringList &gateIds)
{
    // Ids that come with coordinates need not be repeated in gateIds, as write() adds them to the
    // id set itself.
    Change change{.addIds = trimmedIds(gateIds)};
    for (const DeletedPinCoord &coord : coords) {
        const QString id = coord.gateId.trimmed();
        if (!id.isEmpty())
            change.putCoords.append({id, coord.lat, coord.lng});
    }
    return write(change);
}

bool DeletedPinsStore::markDeleted(const QStringList &gateIds)
{
    return markDeletedWithCoords({}, gateIds);
}

bool DeletedPinsStore::markDeletedOne(const QString &gateId)
{
    return markDeleted({gateId});
}

bool DeletedPinsStore::clearDeleted(const QStringList &gateIds)
{
    return write({.removeIds = trimmedIds(gateIds)});
}

bool DeletedPinsStore::clearNear(double lat, double lng)
{
    // A copy is taken because clearDeleted() replaces the cached snapshot.
    const DeletedPinsSnapshot current = snapshot();
    QStringList near;
    for (const DeletedPinCoord &coord : current.coords) {
        if (greatCircleMeters({lat, lng}, {coord.lat, coord.lng})
            <= PlaceDistances::tombstoneAreaMeters)
            near.append(coord.gateId);
    }
    // With nothing near there is nothing to write, and that counts as success. Otherwise the whole
    // tombstone goes, id and position, since removal works by gate id.
    return near.isEmpty() || clearDeleted(near);
}

// Applies one change to both preferences. Additions come before removals in each list, so an id
// that stands in both parts of a change ends up removed. The cache is replaced only when both
// writes succeed.
bool DeletedPinsStore::write(const Change &change)
{
    const auto changeIds = [&change](QSet<QString> &ids) {
        ids.unite(change.addIds);
        for (const DeletedPinCoord &coord : change.putCoords)
            ids.insert(coord.gateId);
        ids.subtract(change.removeIds);
    };
    const auto changeCoords = [&change](QList<DeletedPinCoord> coords) {
        for (const DeletedPinCoord &coord : change.putCoords)
            putCoord(coords, coord);
        coords.removeIf([&change](const DeletedPinCoord &coord) {
            return change.removeIds.contains(coord.gateId);
        });
        return coords;
    };
    const std::optional<QSet<QString>> ids
        = StoredIdSet::update(m_preferences, idsKey.toString(), StoredIdSet::Case::kept, changeIds);
    // Filled inside the callback and kept outside it, so that the new snapshot holds exactly the
    // positions that were written.
    QList<DeletedPinCoord> coords;
    const bool coordsStored = UnreadableValue::rewrite(
        m_preferences, coordsKey.toString(),
        [&](const std::optional<PreferenceStore::Value> &current) {
            UnreadableValue::Rewrite rewrite;
            // Decoding also fills in the problem text, which travels with the new value so that an
            // unreadable list can be kept aside.
            coords = changeCoords(decodeCoords(current, &rewrite.unreadable));
            rewrite.value = encodeCoords(coords);
            return rewrite;
        });
    if (!ids || !coordsStored) {
        qCWarning(lcPlaces).noquote() << u"[Places] pin tombstones could not be stored"_s;
        // One list may have been stored while the other was not. Dropping the cache makes the next
        // snapshot() read what really stands there.
        m_snapshot.reset();
        return false;
    }
    m_snapshot = DeletedPinsSnapshot{*ids, coords};
    return true;
}
