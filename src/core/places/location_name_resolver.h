#pragma once

#include <QString>

#include <optional>

// Which place name to offer when a driver records an entry by hand. Every name it holds was
// cleaned of generic base names (LocationNameFilter::rejectGenericDepot).
struct LocationNamePickHint
{
    std::optional<QString> gpsName{}; // the terminal found at the position
    std::optional<QString> destinationName{};
    std::optional<QString> prefillName{};
    bool ask = false; // the driver must say which place this is

    // The name to prefill: the GPS name whenever one was found (it wins even over a destination
    // chosen as prefill); otherwise, unless the driver must be asked, the prefill or destination.
    [[nodiscard]] std::optional<QString> preferredName() const;

    friend bool operator==(const LocationNamePickHint &, const LocationNamePickHint &) = default;
};

class LocationNameResolver
{
public:
    // The destination is taken when it agrees with the position, else the terminal found at
    // the position when it is within 18 m; a forced correction always asks.
    [[nodiscard]] static LocationNamePickHint
    resolveForManualIn(bool destinationAgreesWithPosition,
                       const std::optional<QString> &destinationName, bool forcedCorrection,
                       const std::optional<QString> &gpsTerminalName, bool gpsTerminalClose);
};
