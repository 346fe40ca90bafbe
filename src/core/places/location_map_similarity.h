#pragma once

#include "core/models/gates/gate_definition.h"
#include "geo_point.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// How likely two place names denote one place, from the names and from where the gate pins of
// each name lie: pins close together lift a weak name score, pins far apart sink a good one, and
// one location id on both sides settles it.
class LocationMapSimilarity
{
public:
    // 1 when both location ids are given and have one key; else the name score moved by the
    // distance between the two centres (the name score alone when a centre is missing).
    [[nodiscard]] static double score(QStringView nameA, std::optional<GeoPoint> centroidA,
                                      std::optional<GeoPoint> centroidB, QStringView nameB,
                                      QStringView locationIdA = {}, QStringView locationIdB = {});
    // The mean position of the name's pins (a pin belongs to a name when its name or its
    // location id has the name's key), leaving out pins at no usable position; nothing when no
    // pin remains.
    [[nodiscard]] static std::optional<GeoPoint>
    centroidForName(QStringView name, const QList<GateDefinition> &gates);
    // The location id carried most often by the name's pins (the first met on a tie); nothing
    // when none carries one.
    [[nodiscard]] static std::optional<QString>
    locationIdForName(QStringView name, const QList<GateDefinition> &gates);
    // Nothing when a centre is missing.
    [[nodiscard]] static std::optional<double> distanceMeters(std::optional<GeoPoint> a,
                                                              std::optional<GeoPoint> b);
    // The haversine distance on a sphere of 6,371 km.
    [[nodiscard]] static double haversineMeters(double lat1, double lng1, double lat2, double lng2);
    // Whether a name and its obvious short form ("RWG Terminal", "RWG") would count as one place
    // at these two centres.
    [[nodiscard]] static bool likelySame(std::optional<GeoPoint> a, std::optional<GeoPoint> b);

    // The score from which two names are proposed as one place.
    static constexpr double likelySameScore = 0.72;
};
