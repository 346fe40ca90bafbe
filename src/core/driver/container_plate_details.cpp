/*
 * Builds plate values from the two dialog results: a pickup starts a new plate and leaves
 * pickedUpAt empty, while a coupling is laid over the plate already held.
 */
#include "container_plate_details.h"

namespace {

void takeWhenGiven(QString &held, const QString &given)
{
    if (!given.isEmpty())
        held = given;
}

} // namespace

ContainerPlateDetails ContainerPlateDetails::fromPickup(const ContainerPickupResult &result)
{
    return {
        .containerType = result.containerType,
        .tareKg = result.tareKg,
        .maxGrossKg = result.maxGrossKg,
        .payloadKg = result.payloadKg,
        .volumeM3 = result.volumeM3,
    };
}

ContainerPlateDetails ContainerPlateDetails::withCoupled(const CoupleChassisResult &result) const
{
    // The held plate is not changed, so the caller must store the result. A held tareKg of "2200"
    // and an empty read give "2200" again.
    ContainerPlateDetails details = *this;
    takeWhenGiven(details.containerType, result.containerType);
    takeWhenGiven(details.tareKg, result.tareKg);
    takeWhenGiven(details.maxGrossKg, result.maxGrossKg);
    takeWhenGiven(details.payloadKg, result.payloadKg);
    takeWhenGiven(details.volumeM3, result.volumeM3);
    return details;
}
