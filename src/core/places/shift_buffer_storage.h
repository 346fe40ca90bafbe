#pragma once

#include "core/models/gates/gate_crossing_event.h"
#include "core/platform/keyed_json_entries.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

class Clock;
class PreferenceStore;

// A shift buffer as it was saved.
struct StoredShiftBuffer
{
    QList<GateCrossingEvent> events{};
    std::optional<QDateTime> shiftStartedAt{};

    friend bool operator==(const StoredShiftBuffer &, const StoredShiftBuffer &) = default;
};

// The shift buffer on the device, one entry per driver, so that a restart in the middle of a
// shift loses no crossing: a JSON object {"shiftStartedAt": ISO-8601 text or "", "events": the
// crossings in their JSON form}.
class ShiftBufferStorage
{
public:
    static constexpr QStringView keyPrefix = u"shift_buffer_v2_";

    // The clock gives the time of a saved crossing whose own time cannot be read.
    ShiftBufferStorage(PreferenceStore &preferences, Clock &clock);

    // Replaces the driver's saved buffer; an empty buffer without a shift start removes it.
    // Nothing happens without a driver id. False when the store could not be written.
    bool save(const QList<GateCrossingEvent> &events, const QString &driverId,
              const std::optional<QDateTime> &shiftStartedAt);
    // The driver's saved buffer; nothing when none is saved or it is not a JSON object. A
    // crossing that cannot be read is logged and left out, the others are kept.
    [[nodiscard]] std::optional<StoredShiftBuffer> load(const QString &driverId) const;
    bool clear(const QString &driverId);

    [[nodiscard]] static QString storageKey(const QString &driverId);

private:
    KeyedJsonEntries m_entries;
    Clock &m_clock;
};
