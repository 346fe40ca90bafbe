#pragma once

#include "core/places/geo_point.h"

#include <QList>
#include <QString>

#include <optional>

// What the driver work screen hands its context map: the truck's position, the place it heads
// for and that place's position when a gate of it is known. A point counts only with both of its
// coordinates.
struct DriverContextMapInput
{
    std::optional<double> driverLat{};
    std::optional<double> driverLng{};
    std::optional<double> destLat{};
    std::optional<double> destLng{};
    QString destLabel{};

    friend bool operator==(const DriverContextMapInput &, const DriverContextMapInput &) = default;
};

// The context map as it opens: where it is centred, how far it is zoomed, the two markers and
// the caption over its top edge.
class DriverContextMapView
{
public:
    enum class MarkerKind { truck, destination };
    struct Marker
    {
        MarkerKind kind = MarkerKind::truck;
        GeoPoint point{};

        friend bool operator==(const Marker &, const Marker &) = default;
    };

    // Where the map opens without any point.
    static constexpr GeoPoint fallbackCentre{51.22, 4.4};
    static constexpr int pointZoom = 12;
    static constexpr int overviewZoom = 9;

    explicit DriverContextMapView(DriverContextMapInput input)
        : m_input(std::move(input))
    {
    }

    [[nodiscard]] std::optional<GeoPoint> driverPoint() const;
    [[nodiscard]] std::optional<GeoPoint> destinationPoint() const;
    // The driver, else the destination, else the fallback.
    [[nodiscard]] GeoPoint initialCentre() const;
    [[nodiscard]] int initialZoom() const;
    // The truck first; empty without points.
    [[nodiscard]] QList<Marker> markers() const;
    // "Куди: " and the label, or the panel's own name when the label is blank.
    [[nodiscard]] QString caption() const;

private:
    DriverContextMapInput m_input;
};
