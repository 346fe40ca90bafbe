/*
 * Derives a board row's counts, labels and sort score from its fields. The score packs group, stop
 * count and minutes into one number, so a single comparison orders the whole board.
 */
#include "route_progress_row.h"

#include "core/models/common/input_normalizer.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Waiting drivers score above every driver on the road.
constexpr double awaitingScoreBase = 100'000;
// Outweighs the minutes in the score as long as estimates stay below 10,000.
constexpr double scorePerRemainingStop = 10'000;
// The estimate of a stop when a row has none.
constexpr int fallbackMinutesPerStop = 45;

} // namespace

int RouteProgressRow::remainingCount() const
{
    return int(std::count_if(stops.cbegin(), stops.cend(),
                             [](const PlannedStop &stop) { return stop.isActive(); }));
}

int RouteProgressRow::awaitingMinutes(const QDateTime &now) const
{
    if (!awaitSince)
        return 0;
    // A start later than now gives 0, not a negative wait.
    return int(std::max<qint64>(0, awaitSince->msecsTo(now) / 60'000));
}

QString RouteProgressRow::phone() const
{
    return InputNormalizer::cleanPhone(phoneKey);
}

QString RouteProgressRow::displayName() const
{
    if (const QString label = driverLabel.trimmed(); !label.isEmpty())
        return label;
    const QString digits = phone();
    return digits.isEmpty() ? u"—"_s : u'+' + digits;
}

double RouteProgressRow::boardSortScore(const QDateTime &now) const
{
    const int remaining = remainingCount();
    // Two stops and 70 minutes score -20,070, above three stops at any estimate; without an
    // estimate, two stops count as 90 minutes. A driver waiting 25 minutes scores 100,025.
    if (!awaiting && remaining > 0)
        return -(remaining * scorePerRemainingStop)
            - etaMinutes.value_or(remaining * fallbackMinutesPerStop);
    return awaitingMinutes(now) + awaitingScoreBase;
}
