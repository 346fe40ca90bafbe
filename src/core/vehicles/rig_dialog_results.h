#pragma once

#include <QString>
#include <QStringList>

// What the driver confirmed in the take-truck dialog.
struct TakeTruckResult
{
    QString plate{}; // trimmed, upper case, never empty
    QString internal{}; // the board number: trimmed, upper case, may be empty

    friend bool operator==(const TakeTruckResult &, const TakeTruckResult &) = default;
};

// What the driver confirmed in the couple-chassis dialog. The container part comes from a photo
// of chassis and container together, and only when the driver kept it; else it is all empty.
struct CoupleChassisResult
{
    QString plate{}; // trimmed, upper case, never empty
    QString internal{}; // the board number: trimmed, upper case, may be empty
    QString ocrPhotoPath{}; // the photo read last; empty when none was scanned
    // As recognised on the photo.
    QString container{};
    QString seal{};
    QString containerType{};
    QString tareKg{};
    QString maxGrossKg{};
    QString payloadKg{};
    QString volumeM3{};

    friend bool operator==(const CoupleChassisResult &, const CoupleChassisResult &) = default;
};

// What the driver reported in the container pickup (or drop) dialog; there is one only when at
// least one container number was entered.
struct ContainerPickupResult
{
    QString containers{}; // upper case, joined by ", "
    QString seals{}; // upper case, joined by ", "
    QString damageText{}; // trimmed; kept as typed even when the damage box is unticked
    bool hasDamage = false;
    QString exteriorPhotoPath{};
    QString secondPhotoPath{}; // the seal photo
    QString damagePhotoPath{};
    QString containerType{}; // upper case
    QString tareKg{}; // digits only
    QString maxGrossKg{}; // digits only
    QString payloadKg{}; // digits only
    QString volumeM3{}; // a decimal comma turned into a point
    // The chassis seen on the same photo, upper case; empty unless the driver linked it.
    QString chassisPlate{};
    QString chassisInternal{};

    friend bool operator==(const ContainerPickupResult &, const ContainerPickupResult &) = default;

    // The photos for the fleet report: exterior, seal and damage photo, those that were taken.
    [[nodiscard]] QStringList reportPhotoPaths() const
    {
        QStringList paths;
        for (const QString &path : {exteriorPhotoPath, secondPhotoPath, damagePhotoPath}) {
            if (!path.isEmpty())
                paths.append(path);
        }
        return paths;
    }
};
