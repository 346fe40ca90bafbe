/*
 * Gathers what successive photos give about a container and turns it into the dialog's answer.
 * Each scan yields a new value built on the previous one, so the caller must keep the returned
 * copy for the next photo; the original stays unchanged.
 */
#include "chassis_photo_cargo.h"

namespace {

void takeIfRead(QString &value, const std::optional<QString> &read)
{
    if (read)
        value = *read;
}

} // namespace

ChassisPhotoCargo ChassisPhotoCargo::withScan(const CargoOcrMultiResult &scan) const
{
    ChassisPhotoCargo next = *this;
    const QString path = scan.imagePath.value_or(QString()).trimmed();
    if (!path.isEmpty())
        next.photoPath = path;
    const QString found = scan.results.value(CargoFieldKind::container).value;
    // Without a container number the scan's other readings are dropped too, and just the photo
    // path moves on.
    if (found.isEmpty())
        return next;
    next.container = found;
    const auto sealRead = scan.results.constFind(CargoFieldKind::seal);
    if (sealRead != scan.results.cend())
        next.seal = sealRead->value;
    takeIfRead(next.containerType, scan.containerType);
    takeIfRead(next.tareKg, scan.tareKg);
    takeIfRead(next.maxGrossKg, scan.maxGrossKg);
    takeIfRead(next.payloadKg, scan.payloadKg);
    takeIfRead(next.volumeM3, scan.cubatureM3);
    // A newly read container is kept by default, even if the driver had declined an earlier one.
    next.keepContainer = true;
    return next;
}

CoupleChassisResult ChassisPhotoCargo::resultFor(const TakeTruckResult &numbers) const
{
    CoupleChassisResult result{
        .plate = numbers.plate, .internal = numbers.internal, .ocrPhotoPath = photoPath};
    if (keepContainer && holdsContainer()) {
        result.container = container;
        result.seal = seal;
        result.containerType = containerType;
        result.tareKg = tareKg;
        result.maxGrossKg = maxGrossKg;
        result.payloadKg = payloadKg;
        result.volumeM3 = volumeM3;
    }
    return result;
}
