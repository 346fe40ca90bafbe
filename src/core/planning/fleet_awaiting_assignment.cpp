#include "fleet_awaiting_assignment.h"

#include "core/models/common/input_normalizer.h"

#include <algorithm>

QSet<QString> phonesWithPendingPlannedStops(const QList<PlannedStop> &stops)
{
    QSet<QString> phones;
    for (const PlannedStop &stop : stops) {
        const QString digits = InputNormalizer::cleanPhone(stop.driverPhone);
        if (!digits.isEmpty())
            phones.insert(digits);
    }
    return phones;
}

QList<LiveDriverStatus> applyAwaitingAssignmentHints(const QList<LiveDriverStatus> &statuses,
                                                     const QSet<QString> &phonesWithOpenStops,
                                                     const QDateTime &now)
{
    QList<LiveDriverStatus> hinted;
    hinted.reserve(statuses.size());
    for (const LiveDriverStatus &status : statuses)
        hinted.append(status.withAwaitingFromRoute(phonesWithOpenStops, now));
    return hinted;
}

void sortAwaitingFirst(QList<LiveDriverStatus> &statuses)
{
    std::ranges::stable_sort(statuses, [](const LiveDriverStatus &a, const LiveDriverStatus &b) {
        const bool aAwaiting = a.isAwaitingAssignment();
        const bool bAwaiting = b.isAwaitingAssignment();
        if (aAwaiting != bAwaiting)
            return aAwaiting;
        return a.updatedAt > b.updatedAt;
    });
}
