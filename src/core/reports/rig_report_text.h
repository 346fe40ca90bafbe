#pragma once

#include "core/models/company/report_enums.h"

#include <QString>

// A rig event's own part of a fleet report: the event, its title, the chassis it names, the
// lines after the rig and the place, in Ukrainian and English. The sender adds the driver, the
// rest of the rig and the time; an empty text takes the screen's value or the event's default.
struct RigReportText
{
    ReportEventId event = ReportEventId::chassisCouple;
    QString title{};
    QString titleEn{};
    QString chassis{};
    QString extra{};
    QString extraEn{};
    QString locationName{};
    QString locationNameEn{};

    friend bool operator==(const RigReportText &, const RigReportText &) = default;
};

// What the driver told of a container picked up, as the report lists it.
struct PickedUpContainerFacts
{
    QString type{};
    QString tareKg{};
    QString payloadKg{};
    QString volumeM3{};
    QString maxGrossKg{};
    // The chassis seen on the container's photo.
    QString chassisPlate{};
    QString chassisInternal{};
    // The damage described, when the driver marked the container damaged.
    QString damage{};
    qsizetype photoCount = 0;
};

namespace RigReportTexts {

[[nodiscard]] RigReportText chassisCoupled(const QString &plate, const QString &internal);
// An uncoupling that carried no container.
[[nodiscard]] RigReportText chassisUncoupled(const QString &plate, const QString &internal);
// An uncoupling with a container: left on the chassis, or cleared from the status first.
[[nodiscard]] RigReportText
chassisUncoupledWithContainer(const QString &plate, const QString &internal, bool containerKept);
// Placed at the last gate, else at "Термінал".
[[nodiscard]] RigReportText containerPickedUp(const PickedUpContainerFacts &container,
                                              const QString &lastGateLocation);
// damage: as described when the driver marked the container damaged, else empty.
[[nodiscard]] RigReportText containerDropped(const QString &damage);

} // namespace RigReportTexts
