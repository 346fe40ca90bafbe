#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

class GateLoader;

// Minutes per key, in the order the keys were first seen.
using KeyedMinutes = QList<std::pair<QString, int>>;

// How long the company's trucks spent on the road between places and inside places today.
struct FleetDayTimerTotals
{
    int roadMinutes = 0; // the accepted road legs
    int roadSamples = 0;
    int dwellMinutes = 0; // closed visits, and open ones counted up to now
    int dwellSamples = 0; // closed visits
    int openDwellMinutes = 0; // the part of dwellMinutes of visits still open
    int openDwellCount = 0;
    KeyedMinutes dwellByPlace; // place key -> mean minutes of its closed visits
    KeyedMinutes roadByLeg; // leg key -> mean road minutes

    // Means rounded half away from zero; nothing without samples.
    [[nodiscard]] std::optional<int> avgRoadMinutes() const;
    // Of the closed visits only.
    [[nodiscard]] std::optional<int> avgTerminalMinutes() const;

    // "45 хв", "2г", "2г 15хв" in the current language.
    [[nodiscard]] static QString minutesLabel(int minutes);
    [[nodiscard]] QString roadLabel() const { return minutesLabel(roadMinutes); }
    [[nodiscard]] QString terminalLabel() const { return minutesLabel(dwellMinutes); }

    // The key of the leg between two places: their day keys joined by "→".
    [[nodiscard]] static QString legKey(const QString &from, const QString &to,
                                        const GateLoader &places);
    // The mean road minutes from one place to another: by the leg's key, else by the first leg
    // whose ends name the two places loosely (one comparison form contains the other).
    [[nodiscard]] std::optional<int> roadFor(const QString &from, const QString &to,
                                             const GateLoader &places) const;
    // The mean dwell at a place, by its key, else loosely as roadFor.
    [[nodiscard]] std::optional<int> dwellFor(const QString &place, const GateLoader &places) const;

    friend bool operator==(const FleetDayTimerTotals &, const FleetDayTimerTotals &) = default;
};

// Road and terminal times of today from the journal rows of a whole company (all drivers).
class FleetDayTimers
{
public:
    // Rows of the day of now (local midnight, 24 hours); visits still open count up to now.
    [[nodiscard]] static FleetDayTimerTotals
    fromLogs(const QList<QJsonObject> &rows, const QDateTime &now, const GateLoader &places);
    // The trimmed value of "name=value" in a "; "-separated meta text (any letter case);
    // nothing when absent or empty.
    [[nodiscard]] static std::optional<QString> parseMetaField(const QString &meta,
                                                               const QString &name);
};
