#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <optional>

namespace CmrStopRoles {
Q_NAMESPACE

// Whether a visited place is where the container was loaded or unloaded; stored by value name.
enum class CmrStopRole { unknown, loading, unload };
Q_ENUM_NS(CmrStopRole)

// "loading"; "unload", "unloading" and "delivery"; anything else is unknown (trimmed, any case).
[[nodiscard]] CmrStopRole fromStored(const QString &text);

} // namespace CmrStopRoles

using CmrStopRoles::CmrStopRole;

// One stay of the driver at one place, from arrival to departure.
struct CmrTerminalVisit
{
    QString locationName; // as the gate gave it; never empty in the store
    QDateTime arrivedAt;
    std::optional<QDateTime> departedAt; // none while the driver is still there
    QString locationId; // may be empty
    CmrStopRole role = CmrStopRole::unknown;

    [[nodiscard]] bool isOpen() const { return !departedAt.has_value(); }
    // Whole minutes from arrival to departure; none while open.
    [[nodiscard]] std::optional<qint64> dwellMinutes() const;
    [[nodiscard]] bool dwellOver60Min() const;

    struct Changes
    {
        std::optional<QDateTime> departedAt{};
        std::optional<CmrStopRole> role{};
        // Takes the departure back: the copy is open again.
        bool clearDeparted = false;
    };
    [[nodiscard]] CmrTerminalVisit copyWith(const Changes &changes) const;

    // The departure and id only when set, the role only when known.
    [[nodiscard]] QJsonObject toJson() const;
    // Nullopt for a visit without a name or a readable arrival.
    [[nodiscard]] static std::optional<CmrTerminalVisit> fromJson(const QJsonObject &json);

    friend bool operator==(const CmrTerminalVisit &, const CmrTerminalVisit &) = default;
};
