/*
 * Keeps three maps of counts in the preference store, each as a JSON object under its own key, and
 * answers the questions from them. Writes go through bump, which changes one member inside a store
 * update. For first visits and monthly questions, asking and marking are separate calls, so the
 * answer stays yes until the matching mark is stored; a crossing is counted and answered in one
 * call.
 */
#include "location_refinement_service.h"

#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

[[nodiscard]] QString placeOf(QStringView locationKey)
{
    return locationKey.trimmed().toString().toLower();
}

// A stored map of counts; missing, empty or unreadable reads as empty.
[[nodiscard]] QJsonObject countsOf(const std::optional<PreferenceStore::Value> &stored)
{
    if (!stored || !std::holds_alternative<QString>(*stored))
        return {};
    return JsonFields::parseObject(std::get<QString>(*stored)).value_or(QJsonObject());
}

// Numbers are read back cut to whole counts.
[[nodiscard]] qint64 countIn(const QJsonObject &counts, const QString &member)
{
    // A missing or non-numeric member reads as 0, so the first bump of a member gives 1.
    const double value = counts.value(member).toDouble();
    return std::isfinite(value) ? qint64(std::trunc(value)) : 0;
}

} // namespace

LocationRefinementService::LocationRefinementService(PreferenceStore &preferences,
                                                     const Clock &clock)
    : m_preferences(preferences)
    , m_clock(clock)
{
}

bool LocationRefinementService::isFirstVisit(QStringView locationKey) const
{
    const QString place = placeOf(locationKey);
    if (place.isEmpty())
        return false;
    // The presence of the entry decides, not its count.
    return !countsOf(m_preferences.value(visitsKey.toString())).contains(place);
}

void LocationRefinementService::markVisited(QStringView locationKey)
{
    const QString place = placeOf(locationKey);
    if (!place.isEmpty())
        bump(visitsKey, place);
}

bool LocationRefinementService::shouldMonthlyConfirm(QStringView locationKey) const
{
    const QString place = placeOf(locationKey);
    return !place.isEmpty() && count(monthlyKey, monthEntry(place)) != 1;
}

void LocationRefinementService::markMonthlyConfirmed(QStringView locationKey)
{
    const QString place = placeOf(locationKey);
    // Sets 1 instead of adding, because shouldMonthlyConfirm looks for exactly 1: a second
    // confirmation in the same month would otherwise make it 2 and bring the question back.
    if (!place.isEmpty())
        bump(monthlyKey, monthEntry(place), 1);
}

bool LocationRefinementService::recordCrossingAndCheck100(QStringView locationKey,
                                                          QStringView gateId)
{
    const QString place = placeOf(locationKey);
    if (place.isEmpty())
        return false;
    const QString gate = gateId.trimmed().toString();
    // Unlike the place, the gate id keeps its case, so ids that differ only in case are counted
    // apart.
    const QString member = gate.isEmpty() ? place : place + u'|' + gate;
    const qint64 crossings = bump(crossingsKey, member);
    // The test for more than 0 matters when the write failed: bump then returns 0, which is also a
    // multiple of 100.
    return crossings > 0 && crossings % crossingsPerQuestion == 0;
}

QString LocationRefinementService::monthEntry(const QString &place) const
{
    // The month is part of the entry's name, so a new month starts without an entry and the
    // question returns with no reset.
    return place + u'|' + m_clock.now().toLocalTime().toString(u"yyyy-MM"_s);
}

qint64 LocationRefinementService::bump(QStringView mapKey, const QString &member,
                                       std::optional<qint64> set)
{
    qint64 counted = 0;
    const bool stored = m_preferences.update(
        mapKey.toString(),
        [&](const std::optional<PreferenceStore::Value> &current)
            -> std::optional<PreferenceStore::Value> {
            QJsonObject counts = countsOf(current);
            // Counts from the value the update hands in, not from an earlier read.
            counted = set.value_or(countIn(counts, member) + 1);
            counts.insert(member, counted);
            return QString::fromUtf8(QJsonDocument(counts).toJson(QJsonDocument::Compact));
        });
    return stored ? counted : 0;
}

qint64 LocationRefinementService::count(QStringView mapKey, const QString &member) const
{
    return countIn(countsOf(m_preferences.value(mapKey.toString())), member);
}
