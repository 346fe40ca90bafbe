#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Licence plates and fleet board numbers in recognised text. A plate may carry a country code
// in front (NL, NLD, BE, DE, FR, PL, UA, LU) and comes in a few shapes: 12-ABC-3, AB-123-C,
// AB1234CD, AB12CD. A board number is the fleet's own number painted on a truck or chassis
// (K 12-345, A12345, 1234).
//
// "Compact" below means upper-cased with everything but A to Z and 0 to 9 removed.
class PlateRules
{
public:
    // A compact text of 5 to 10 characters, not container-shaped, in one of the plate shapes
    // (after its country prefixes).
    [[nodiscard]] static bool looksLikeLicensePlate(QStringView text);
    // The written form of a compact plate: 12-ABC-3, AB-123-C (at most 8 characters),
    // AB1234CD; nothing for other shapes.
    [[nodiscard]] static std::optional<QString> formatTruckPlate(QStringView compact);
    // The compact text without up to three country prefixes, each taken only when what
    // remains still looks like a plate.
    [[nodiscard]] static QString stripTruckCountryPrefix(QStringView text);
    // As above; a compact text without such a prefix, the common case, is shared, not copied.
    [[nodiscard]] static QString stripTruckCountryPrefix(const QString &text);
    // Whether the text is a board number rather than a plate.
    [[nodiscard]] static bool looksLikeBoardNumber(QStringView text);
    // Whether the text has a board number's shape, plate or not: looksLikeBoardNumber() for a
    // caller that knows already that the text is no plate.
    [[nodiscard]] static bool hasBoardNumberShape(QStringView text);
};
