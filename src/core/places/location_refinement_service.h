#pragma once

#include <QString>
#include <QStringView>

#include <optional>

class Clock;
class PreferenceStore;

// The counters on this device that decide when a crossing leads to a question about the gate
// point: the first visit of a place, once a month per place, and every hundredth crossing of a
// gate. A place is counted by its location id, trimmed and in lower case; an empty id counts
// nothing and asks nothing. The counters only grow.
class LocationRefinementService
{
public:
    static constexpr QStringView visitsKey = u"location_visits_v1";
    static constexpr QStringView monthlyKey = u"location_monthly_v1";
    static constexpr QStringView crossingsKey = u"location_crossings_v1";
    static constexpr int crossingsPerQuestion = 100;

    LocationRefinementService(PreferenceStore &preferences, const Clock &clock);

    // Whether no entry of the place was counted on this device yet.
    [[nodiscard]] bool isFirstVisit(QStringView locationKey) const;
    void markVisited(QStringView locationKey);
    // Whether the place was not asked about in this calendar month (local time).
    [[nodiscard]] bool shouldMonthlyConfirm(QStringView locationKey) const;
    void markMonthlyConfirmed(QStringView locationKey);
    // Counts a crossing of the place's gate (of the place when the gate id is empty); whether
    // the count is now a multiple of a hundred.
    bool recordCrossingAndCheck100(QStringView locationKey, QStringView gateId);

private:
    [[nodiscard]] QString monthEntry(const QString &place) const;
    // Adds to the member's count, or sets it when set is given; the new count, 0 when the
    // store could not be written.
    qint64 bump(QStringView mapKey, const QString &member, std::optional<qint64> set = {});
    [[nodiscard]] qint64 count(QStringView mapKey, const QString &member) const;

    PreferenceStore &m_preferences;
    const Clock &m_clock;
};
