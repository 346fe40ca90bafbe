#pragma once

#include <QString>

// A truck or chassis as the mechanic screens list it, with its open maintenance reports.
struct FleetUnitRef
{
    QString unitType{}; // "truck" or "chassis"
    QString label{}; // the unit as shown
    QString plate{};
    QString internal{};
    int openCount = 0;

    bool operator==(const FleetUnitRef &) const = default;

    // Plate and internal number when both are known and differ, else whichever is known, else
    // the label.
    [[nodiscard]] QString displayTitle() const;
    [[nodiscard]] QString typeLabel() const { return typeLabelOf(unitType); }

    // "Шасі" for "chassis", "Трак" for anything else, in the interface language.
    [[nodiscard]] static QString typeLabelOf(const QString &unitType);
};
