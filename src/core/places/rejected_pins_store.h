#pragma once

#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

class PreferenceStore;

// The pins the driver on this device rejected, and rejected places.
struct RejectedPinsSnapshot
{
    QSet<QString> gateIds{}; // trimmed
    QSet<QString> locationIds{}; // trimmed, lower case

    [[nodiscard]] bool isGateIgnored(QStringView gateId, QStringView locationId) const;

    friend bool operator==(const RejectedPinsSnapshot &, const RejectedPinsSnapshot &) = default;
};

// Pins that the driver on this device rejected (nothing there, a false trigger, a pin
// reclassified by moderation); the geofence engine ignores them whenever it loads its gates.
// Rejected places are read and honoured; nothing here adds one.
//
// The snapshot is read once and then served from memory; every write applies its change to the
// lists as stored at that moment, so that rejections another window wrote are kept.
class RejectedPinsStore
{
public:
    static constexpr QStringView gateIdsKey = u"rejected_gate_ids_v1";
    static constexpr QStringView locationIdsKey = u"rejected_location_ids_v1";

    explicit RejectedPinsStore(PreferenceStore &preferences);

    // Read from the store once, then served from memory.
    [[nodiscard]] RejectedPinsSnapshot snapshot();
    // False when the store could not be written: the snapshot then shows what is stored.
    bool reject(const QString &gateId);

private:
    PreferenceStore &m_preferences;
    std::optional<RejectedPinsSnapshot> m_snapshot;
};
