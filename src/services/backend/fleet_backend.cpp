/*
 * Decides whether a cargo card answers a query, and gives the virtual operations of FleetBackend
 * their default bodies. Each of those bodies passes a pointer to its own member, then its
 * arguments in declared order, to the inherited forwardOrNeutral, and returns the task that comes
 * back. They use a plain return and no co_await, so they are ordinary functions, not coroutines.
 * Since the members are virtual, a call through such a pointer runs the override of the object it
 * is made on.
 */
#include "fleet_backend.h"

#include "core/models/common/input_normalizer.h"

bool FleetBackend::CargoCardQuery::matches(const CargoCard &card) const
{
    // Both phones go through the same cleaning, so they are compared in one form and not as typed.
    const QString digits = InputNormalizer::cleanPhone(driverPhone);
    // The hint is trimmed and uppercased, the card's number only uppercased: " ab12 " finds a card
    // stored as "ab12", but a number stored with outer spaces matches no hint.
    const QString hint = cardNumberHint.trimmed().toUpper();
    // Without the isEmpty test, a query without a phone would match every card whose own phone
    // cleans to nothing, as two empty strings are equal.
    const bool phoneMatches
        = !digits.isEmpty() && InputNormalizer::cleanPhone(card.driverPhone) == digits;
    const bool hintMatches = !hint.isEmpty() && card.cardNumber.toUpper() == hint;
    // Either match is enough and neither ranks higher. A query with one driver's phone and another
    // card's number accepts both cards, so code that prefers the phone must choose between them
    // itself.
    return phoneMatches || hintMatches;
}

// The operations take their arguments by value, as the coroutines that implement them must, and
// the default bodies hand them on as they are.
// NOLINTBEGIN(performance-unnecessary-value-param)
QCoro::Task<bool> FleetBackend::upsertCmrCloudRecord(CmrCloudRecord record)
{
    return forwardOrNeutral(&FleetBackend::upsertCmrCloudRecord, record);
}

QCoro::Task<ReadResult<QList<CmrCloudRecord>>>
FleetBackend::fetchCmrCloudDocuments(QString companyId, int limit)
{
    return forwardOrNeutral(&FleetBackend::fetchCmrCloudDocuments, companyId, limit);
}

QCoro::Task<ReadResult<std::optional<CmrCloudRecord>>>
FleetBackend::fetchCmrCloudByContainer(QString companyId, QString containerNumber, QString tripId)
{
    return forwardOrNeutral(&FleetBackend::fetchCmrCloudByContainer, companyId, containerNumber,
                            tripId);
}

QCoro::Task<bool> FleetBackend::deleteCmrCloudDocument(QString companyId, QString containerNumber,
                                                       QString tripId)
{
    return forwardOrNeutral(&FleetBackend::deleteCmrCloudDocument, companyId, containerNumber,
                            tripId);
}

QCoro::Task<bool> FleetBackend::saveVehiclePair(VehiclePair pair)
{
    return forwardOrNeutral(&FleetBackend::saveVehiclePair, pair);
}

QCoro::Task<ReadResult<std::optional<VehiclePair>>>
FleetBackend::lookupVehicle(QString companyId, QString number, VehicleType type)
{
    return forwardOrNeutral(&FleetBackend::lookupVehicle, companyId, number, type);
}

QCoro::Task<ReadResult<QList<VehicleUnit>>>
FleetBackend::fetchCompanyVehicleUnits(QString companyId, VehicleType type)
{
    return forwardOrNeutral(&FleetBackend::fetchCompanyVehicleUnits, companyId, type);
}

QCoro::Task<ReadResult<std::optional<VehicleUnit>>>
FleetBackend::lookupVehicleUnit(QString number, VehicleType type)
{
    return forwardOrNeutral(&FleetBackend::lookupVehicleUnit, number, type);
}

QCoro::Task<std::optional<CargoCard>>
FleetBackend::issueCargoCard(QString companyId, QString driverName, QString driverPhone)
{
    return forwardOrNeutral(&FleetBackend::issueCargoCard, companyId, driverName, driverPhone);
}

QCoro::Task<ReadResult<std::optional<CargoCard>>> FleetBackend::fetchCargoCard(CargoCardQuery query)
{
    return forwardOrNeutral(&FleetBackend::fetchCargoCard, query);
}

QCoro::Task<std::optional<CargoCard>> FleetBackend::linkCargoCard(QString cardNumber,
                                                                  QString companyId,
                                                                  QString driverName,
                                                                  QString driverPhone)
{
    // The card number comes first, before the company. All four arguments are QString, so a
    // swapped pair would still compile.
    return forwardOrNeutral(&FleetBackend::linkCargoCard, cardNumber, companyId, driverName,
                            driverPhone);
}

QCoro::Task<ReadResult<std::optional<CargoCard>>>
FleetBackend::fetchCargoCardByNumber(QString cardNumber)
{
    return forwardOrNeutral(&FleetBackend::fetchCargoCardByNumber, cardNumber);
}
// NOLINTEND(performance-unnecessary-value-param)
