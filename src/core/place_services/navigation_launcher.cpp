/*
 * Builds OsmAnd and Google Maps links for a destination and hands them to the UrlLauncher, which
 * is held by reference and must outlive this object. A full position wins over the name, and a
 * lone coordinate counts as no position. The open methods take their links from the public link
 * builders and pass them to tryLaunch, the one place that calls the launcher.
 */
#include "navigation_launcher.h"

#include "core/places/geo_point.h"
#include "core/platform/url_launcher.h"

using namespace Qt::StringLiterals;

namespace {

// The link as written, every character of the name already percent-encoded.
[[nodiscard]] QUrl link(const QString &text)
{
    // Strict mode repairs nothing: a malformed text gives an invalid URL, which tryLaunch then
    // turns down.
    return QUrl(text, QUrl::StrictMode);
}

[[nodiscard]] QString encodedLabel(const NavigationTarget &target)
{
    // Encoding keeps a name from breaking the query: "A&B" becomes "A%26B" instead of starting a
    // new parameter. The result is plain ASCII, so Latin-1 loses nothing, and a blank name stays
    // empty.
    return QString::fromLatin1(QUrl::toPercentEncoding(target.label.trimmed()));
}

[[nodiscard]] QString withoutTrailingSlashes(QString address)
{
    // Each path appended later starts with its own slash, so one left here would be doubled.
    while (address.endsWith(u'/'))
        address.chop(1);
    return address;
}

} // namespace

NavigationLauncher::NavigationLauncher(UrlLauncher &launcher, QString osmandWebAddress,
                                       QString googleWebAddress)
    : m_launcher(launcher)
    , m_osmandWeb(withoutTrailingSlashes(std::move(osmandWebAddress)))
    , m_googleWeb(withoutTrailingSlashes(std::move(googleWebAddress)))
{
}

QList<QUrl> NavigationLauncher::osmandNavigateUris(const NavigationTarget &target) const
{
    if (target.hasPosition()) {
        const QString lat = GeoPoint::degreesText(*target.lat);
        const QString lng = GeoPoint::degreesText(*target.lng);
        return {
            link(u"osmand.navigation://?lat=%1&lon=%2&navigate=yes&profile=truck"_s.arg(lat, lng)),
            link(u"osmandmaps://navigate?lat=%1&lon=%2&profile=truck"_s.arg(lat, lng)),
            link(m_osmandWeb + u"/go?lat=%1&lon=%2&navigate=yes"_s.arg(lat, lng)),
        };
    }
    const QString label = encodedLabel(target);
    if (label.isEmpty())
        return {};
    return {
        link(u"osmand.navigation://?destination=%1&navigate=yes&profile=truck"_s.arg(label)),
        link(u"osmandmaps://navigate?destination=%1&profile=truck"_s.arg(label)),
        link(m_osmandWeb + u"/go?q=%1&navigate=yes"_s.arg(label)),
    };
}

std::optional<QUrl> NavigationLauncher::osmandWebMapUri(const NavigationTarget &target) const
{
    if (!target.hasPosition())
        return std::nullopt;
    const QString lat = GeoPoint::degreesText(*target.lat);
    const QString lng = GeoPoint::degreesText(*target.lng);
    // Each placeholder occurs twice, and arg fills both places with the same value.
    return link(m_osmandWeb + u"/map/?pin=%1,%2#15/%1/%2"_s.arg(lat, lng));
}

std::optional<QUrl> NavigationLauncher::googlePlaceUri(const NavigationTarget &target) const
{
    const QString search = m_googleWeb + u"/maps/search/?api=1&query="_s;
    if (target.hasPosition()) {
        return link(search + GeoPoint::degreesText(*target.lat) + u','
                    + GeoPoint::degreesText(*target.lng));
    }
    const QString label = encodedLabel(target);
    if (label.isEmpty())
        return std::nullopt;
    return link(search + label);
}

bool NavigationLauncher::openOsmAndTruck(const NavigationTarget &target)
{
    // Stops at the first link that opens, so a later one is tried only after the earlier ones
    // failed. An empty list gives false.
    for (const QUrl &url : osmandNavigateUris(target)) {
        if (tryLaunch(url))
            return true;
    }
    return false;
}

bool NavigationLauncher::openGooglePlace(const NavigationTarget &target)
{
    return tryLaunch(googlePlaceUri(target));
}

bool NavigationLauncher::openOsmAndWebMap(const NavigationTarget &target)
{
    return tryLaunch(osmandWebMapUri(target));
}

QString NavigationLauncher::coordinatesText(const NavigationTarget &target)
{
    if (!target.hasPosition())
        return {};
    // QString::number ignores the locale, so the decimal mark is a point and cannot be confused
    // with the separating comma: 50.45 reads "50.450000".
    return QString::number(*target.lat, 'f', 6) + u", "_s + QString::number(*target.lng, 'f', 6);
}

bool NavigationLauncher::tryLaunch(const std::optional<QUrl> &url)
{
    // The order matters: the optional is tested before it is dereferenced, and the launcher gets
    // valid URLs only.
    return url && url->isValid() && m_launcher.openUrl(*url);
}
