/*
 * Holds the value rules behind the map administration: where the camera goes, how pins are
 * searched and named, and which fleet rows a driver filter keeps. For the camera, fitting()
 * chooses a target from the loaded points, and zoomFitting() and centreOf() turn a box target into
 * a zoom and a centre. The functions depend only on their arguments, so they can be called in any
 * order.
 */
#include "map_admin_points.h"

#include "core/map/map_projection.h"
#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/places/gate_role_labels.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace MapCamera {

Target fitting(const QList<GeoPoint> &points)
{
    if (points.isEmpty())
        return Stay{};
    if (points.size() == 1)
        return CentreOn{points.first(), singlePointZoom};
    // Starts at the first point, because default corners could stretch the box to a place no point
    // lies at. Points (51, 4) and (52, 3) give the corners (51, 3) and (52, 4).
    FitBox box{points.first(), points.first()};
    for (const GeoPoint &point : points) {
        box.southWest
            = {std::min(box.southWest.lat, point.lat), std::min(box.southWest.lng, point.lng)};
        box.northEast
            = {std::max(box.northEast.lat, point.lat), std::max(box.northEast.lng, point.lng)};
    }
    return box;
}

int zoomFitting(const FitBox &box, double viewWidth, double viewHeight, int minZoom, int maxZoom)
{
    // The margin is taken from both sides, and at least one pixel is kept: a view 80 wide would
    // otherwise leave 80 - 96 = -16, which no box could fit.
    const double usableWidth = std::max(1.0, viewWidth - 2.0 * fitMarginPixels);
    const double usableHeight = std::max(1.0, viewHeight - 2.0 * fitMarginPixels);
    // Goes from the deepest zoom outwards, so the first fit is the answer. minZoom itself is not
    // tested: it is returned even when the box is too large for it.
    for (int zoom = maxZoom; zoom > minZoom; --zoom) {
        const QPointF low = MapProjection::worldPixel(box.southWest, zoom);
        const QPointF high = MapProjection::worldPixel(box.northEast, zoom);
        // The absolute difference makes the test independent of the direction in which the pixel
        // axes grow.
        if (std::abs(high.x() - low.x()) <= usableWidth
            && std::abs(high.y() - low.y()) <= usableHeight)
            return zoom;
    }
    return minZoom;
}

GeoPoint centreOf(const FitBox &box)
{
    // The middle in pixels, so that the box sits in the middle of the Mercator view.
    const int zoom = 18;
    const QPointF middle = (MapProjection::worldPixel(box.southWest, zoom)
                            + MapProjection::worldPixel(box.northEast, zoom))
        / 2.0;
    return MapProjection::position(middle, zoom);
}

} // namespace MapCamera

namespace MapAdminPoints {

const QStringList &roleWords()
{
    static const QStringList words{u"entry"_s, u"exit"_s,   u"queue"_s,      u"parking"_s,
                                   u"dock"_s,  u"office"_s, u"inspection"_s, u"custom"_s};
    return words;
}

QString roleWord(GateRole role)
{
    return enumName(role);
}

QString locationIdOfName(const QString &name)
{
    QString id = InputNormalizer::cleanCompanyId(name);
    for (QChar &c : id) {
        if (c.isSpace())
            c = u'-';
    }
    return id;
}

QString locationIdOf(const GateDefinition &pin)
{
    // An id of blanks alone counts as none. The pin's own id is only trimmed, not rewritten as a
    // name is.
    const QString own = pin.locationId.trimmed();
    return own.isEmpty() ? locationIdOfName(pin.name) : own;
}

QList<GateDefinition> filtered(const QList<GateDefinition> &pins, const QString &query)
{
    const QString needle = query.trimmed().toLower();
    QList<GateDefinition> listed;
    listed.reserve(pins.size());
    for (const GateDefinition &pin : pins) {
        const bool matches = needle.isEmpty() || pin.name.toLower().contains(needle)
            || pin.pointLabel.value_or(QString()).toLower().contains(needle)
            || GateRoleLabels::titleFor(pin.role).toLower().contains(needle)
            || pin.locationId.toLower().contains(needle);
        if (matches)
            listed.append(pin);
    }
    // Stable, so pins with the same name, ignoring case, and the same role word keep the order
    // they were given in.
    std::ranges::stable_sort(listed, [](const GateDefinition &a, const GateDefinition &b) {
        const int byName = QString::compare(a.name.toLower(), b.name.toLower());
        if (byName != 0)
            return byName < 0;
        return roleWord(a.role) < roleWord(b.role);
    });
    return listed;
}

QString coordinatesText(GeoPoint point)
{
    // QString::number ignores the user's locale and writes a decimal point, so the comma only
    // separates the two numbers.
    const auto shortest
        = [](double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); };
    return shortest(point.lat) + u',' + shortest(point.lng);
}

QString pointCaption(GeoPoint point)
{
    return QString::number(point.lat, 'f', 5) + u", "_s + QString::number(point.lng, 'f', 5);
}

QString mapHintOf(const GeocodeHit &hit)
{
    const QString place = hit.placeName.trimmed();
    if (!place.isEmpty())
        return place;
    // "Main Street 1, Town" gives "Main Street 1"; a text without a comma is taken whole.
    return hit.displayText.section(u',', 0, 0).trimmed();
}

bool matchesDriverFilter(const LiveDriverStatus &row, const QString &filterDigits)
{
    if (filterDigits.isEmpty())
        return true;
    const QString phone
        = InputNormalizer::cleanPhone(LiveDriverStatus::realPhoneFromDriverId(row.driverId));
    // Ends are compared in both directions, so a country prefix may be on either side: 99123456
    // and 123456 match whichever is the filter. Only the row's phone is cleaned here; the filter
    // must already be digits.
    return phone == filterDigits || phone.endsWith(filterDigits) || filterDigits.endsWith(phone);
}

} // namespace MapAdminPoints
