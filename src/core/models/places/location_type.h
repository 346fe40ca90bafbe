#pragma once

#include <QObject>
#include <QString>

#include <array>

// The kind of a place, stored as a short code in place rows and planned stops. A place of the
// kind `other` may carry a free kind text, stored as "other:" and that text.
namespace LocationTypes {
Q_NAMESPACE

enum class LocationType { terminal, parking, fuel, carWash, rest, warehouse, other };
Q_ENUM_NS(LocationType)

// The kinds in the order the pickers offer them.
inline constexpr std::array<LocationType, 7> offeredOrder{
    LocationType::terminal, LocationType::parking,   LocationType::fuel,  LocationType::carWash,
    LocationType::rest,     LocationType::warehouse, LocationType::other,
};

[[nodiscard]] QString code(LocationType type);
[[nodiscard]] QString emoji(LocationType type);
// The Ukrainian source label.
[[nodiscard]] QString label(LocationType type);
// The emoji and the label in the interface language.
[[nodiscard]] QString display(LocationType type);
// For `other` with a free kind text: "📍" and that text; otherwise display().
[[nodiscard]] QString displayWithDetail(LocationType type, const QString &customText);

// The stored form: the code, or for `other` with a non-blank text "other:" and that text.
[[nodiscard]] QString encode(LocationType type, const QString &customText);
// Reads a stored code or one of its synonyms; anything unknown or empty is `terminal`.
[[nodiscard]] LocationType fromCode(const QString &code);

} // namespace LocationTypes

using LocationTypes::LocationType;
