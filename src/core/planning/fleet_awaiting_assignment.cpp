/*
 * Turns planned stops into a set of phone digits and uses such a set to mark, thin out and order
 * live driver rows. The functions share no state. Those returning a list leave their input
 * untouched, while the sort works in place. Sorting belongs after the hints, because it reads the
 * awaiting state they may change.
 */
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
                                                     const QSet<QString> &phonesWithOpenStops)
{
    QList<LiveDriverStatus> hinted;
    hinted.reserve(statuses.size());
    for (const LiveDriverStatus &status : statuses)
        hinted.append(status.withAwaitingFromRoute(phonesWithOpenStops));
    return hinted;
}

QList<LiveDriverStatus> oneRowPerDriver(const QList<LiveDriverStatus> &statuses)
{
    // The company is part of the key, so the same phone in two companies stays two drivers.
    // Trimming and lower case make " Acme " and "acme" one company.
    const auto driverKey = [](const LiveDriverStatus &status) -> QString {
        return status.companyId.trimmed().toLower() + u'|'
            + LiveDriverStatus::realPhoneFromDriverId(status.driverId);
    };
    // Collected in a pass of its own, since a stub may stand in the list before the driver's own
    // row. A parked chassis does not count as such a row.
    QSet<QString> ownRows;
    for (const LiveDriverStatus &status : statuses) {
        if (!status.isParkedChassis() && !LiveDriverStatus::isUnavailableStubId(status.driverId))
            ownRows.insert(driverKey(status));
    }
    QList<LiveDriverStatus> listed;
    listed.reserve(statuses.size());
    std::ranges::copy_if(statuses, std::back_inserter(listed),
                         [&ownRows, &driverKey](const LiveDriverStatus &status) {
                             // A stub without an own row stays, otherwise that driver would vanish
                             // from the list.
                             return !LiveDriverStatus::isUnavailableStubId(status.driverId)
                                 || !ownRows.contains(driverKey(status));
                         });
    return listed;
}

void sortAwaitingFirst(QList<LiveDriverStatus> &statuses)
{
    // Awaiting rows updated at 08:00 and 09:00 and a busy one at 10:00 come out as 09:00, 08:00,
    // 10:00. Being stable, the sort leaves rows with equal times in their incoming order.
    std::ranges::stable_sort(statuses, [](const LiveDriverStatus &a, const LiveDriverStatus &b) {
        const bool aAwaiting = a.isAwaitingAssignment();
        const bool bAwaiting = b.isAwaitingAssignment();
        if (aAwaiting != bAwaiting)
            return aAwaiting;
        return a.updatedAt > b.updatedAt;
    });
}
