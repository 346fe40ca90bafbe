/*
 * Keeps the rejected gate and place ids in memory on top of two stored id sets. The first
 * snapshot() reads both sets, and later calls copy out what is held. A rejection adds to the gate
 * list and rewrites the place list unchanged, so one call refreshes both halves of the snapshot.
 */
#include "rejected_pins_store.h"

#include "places_logging.h"
#include "stored_id_set.h"

using namespace Qt::StringLiterals;

bool RejectedPinsSnapshot::isGateIgnored(QStringView gateId, QStringView locationId) const
{
    const QStringView gate = gateId.trimmed();
    // Only the place id is lowered, matching how each set is read: " LOC-7 " finds "loc-7", while
    // gate "G1" does not find "g1".
    const QString location = locationId.trimmed().toString().toLower();
    return (!gate.isEmpty() && gateIds.contains(gate.toString()))
        || (!location.isEmpty() && locationIds.contains(location));
}

RejectedPinsStore::RejectedPinsStore(PreferenceStore &preferences)
    : m_preferences(preferences)
{
}

RejectedPinsSnapshot RejectedPinsStore::snapshot()
{
    if (!m_snapshot) {
        m_snapshot = RejectedPinsSnapshot{
            StoredIdSet::read(m_preferences, gateIdsKey.toString(), StoredIdSet::Case::kept),
            StoredIdSet::read(m_preferences, locationIdsKey.toString(),
                              StoredIdSet::Case::lowered)};
    }
    return *m_snapshot;
}

bool RejectedPinsStore::reject(const QString &gateId)
{
    const QString id = gateId.trimmed();
    const auto addGate = [&id](QSet<QString> &ids) {
        if (!id.isEmpty())
            ids.insert(id);
    };
    const std::optional<QSet<QString>> gates = StoredIdSet::update(
        m_preferences, gateIdsKey.toString(), StoredIdSet::Case::kept, addGate);
    // The place list is written back as it was read, in its stored form.
    const std::optional<QSet<QString>> locations
        = StoredIdSet::update(m_preferences, locationIdsKey.toString(), StoredIdSet::Case::lowered,
                              [](QSet<QString> &) {});
    if (!gates || !locations) {
        qCWarning(lcPlaces).noquote() << u"[Places] pin rejection could not be stored"_s;
        // One list may have been written although the other failed, so the copy in memory is
        // dropped and the next snapshot() reads the store again.
        m_snapshot.reset();
        return false;
    }
    m_snapshot = RejectedPinsSnapshot{*gates, *locations};
    return true;
}
