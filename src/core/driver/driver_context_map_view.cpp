/*
 * Derives the map's opening centre, zoom, markers and caption from one input fixed at
 * construction. Both coordinate pairs pass through the same conversion, and the other methods ask
 * for the resulting points rather than the raw numbers, so a half-known position counts as none
 * throughout.
 */
#include "driver_context_map_view.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<GeoPoint> contextMapPoint(std::optional<double> lat, std::optional<double> lng)
{
    if (!lat || !lng)
        return std::nullopt;
    return GeoPoint{*lat, *lng};
}

} // namespace

std::optional<GeoPoint> DriverContextMapView::driverPoint() const
{
    return contextMapPoint(m_input.driverLat, m_input.driverLng);
}

std::optional<GeoPoint> DriverContextMapView::destinationPoint() const
{
    return contextMapPoint(m_input.destLat, m_input.destLng);
}

GeoPoint DriverContextMapView::initialCentre() const
{
    return driverPoint().value_or(destinationPoint().value_or(fallbackCentre));
}

int DriverContextMapView::initialZoom() const
{
    // Must test the same points as initialCentre: either one gives the close zoom of 12, and only
    // the fallback centre opens at 9.
    return driverPoint() || destinationPoint() ? pointZoom : overviewZoom;
}

QList<DriverContextMapView::Marker> DriverContextMapView::markers() const
{
    QList<Marker> markers;
    if (const std::optional<GeoPoint> driver = driverPoint())
        markers.append({MarkerKind::truck, *driver});
    if (const std::optional<GeoPoint> destination = destinationPoint())
        markers.append({MarkerKind::destination, *destination});
    return markers;
}

QString DriverContextMapView::caption() const
{
    // Trimming only decides whether the label is blank; the caption shows it as it was given.
    if (m_input.destLabel.trimmed().isEmpty())
        return S::u(u"Мапа контексту (планшет)"_s);
    return S::u(u"Куди"_s) + u": "_s + m_input.destLabel;
}
