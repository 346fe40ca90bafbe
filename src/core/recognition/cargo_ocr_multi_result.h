#pragma once

#include "cargo_ocr_mode.h"
#include "cargo_ocr_result.h"
#include "core/models/fleet/cargo_field_kind.h"

#include <QJsonObject>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

// Everything recognised in one photo or text: the cargo fields found (truck, chassis,
// container, seal; only those found), the recognised lines, the fleet board number, the
// container's exterior markings and, for a photo, how it was read and its path.
struct CargoOcrMultiResult
{
    QMap<CargoFieldKind, CargoOcrResult> results;
    QStringList lines;
    std::optional<QString> internalNumber;
    std::optional<QString> containerType;
    std::optional<QString> tareKg;
    std::optional<QString> maxGrossKg;
    std::optional<QString> payloadKg;
    std::optional<QString> cubatureM3;
    std::optional<CargoOcrMode> mode;
    std::optional<QString> imagePath;

    bool operator==(const CargoOcrMultiResult &) const = default;

    // The items a driver is told were filled: the fields, the board number (even an empty
    // one), and the type, tare, payload and cubage that are not empty. The maximum gross mass
    // is not counted.
    [[nodiscard]] int count() const;
    // Nothing found: no fields, and no non-empty board number, type, tare, payload or cubage.
    [[nodiscard]] bool isEmpty() const;

    [[nodiscard]] CargoOcrMultiResult withImagePath(const QString &path) const;

    // The fields under their kind's name, the lines, and the other values where present (the
    // mode by its value name).
    [[nodiscard]] QJsonObject toJson() const;
};

Q_DECLARE_METATYPE(CargoOcrMultiResult)
