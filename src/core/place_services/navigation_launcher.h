#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <optional>

class UrlLauncher;

// Where the driver wants to go: the place's name and, where known, the position of its entry.
struct NavigationTarget
{
    QString label{};
    std::optional<double> lat{};
    std::optional<double> lng{};

    // Whether both coordinates are known.
    [[nodiscard]] bool hasPosition() const { return lat.has_value() && lng.has_value(); }
};

// Hands a destination to an outside navigation or map application: the OsmAnd app with its
// truck profile or its web map, or a Google Maps search. Links carry the coordinates when both
// are known, else the name, percent-encoded. The two web addresses are settings.
class NavigationLauncher
{
public:
    NavigationLauncher(UrlLauncher &launcher, QString osmandWebAddress, QString googleWebAddress);

    // The OsmAnd links to try, in order (app navigation, app maps, web navigation); none
    // without a position or a name.
    [[nodiscard]] QList<QUrl> osmandNavigateUris(const NavigationTarget &target) const;
    // The OsmAnd web map at the position; none without one.
    [[nodiscard]] std::optional<QUrl> osmandWebMapUri(const NavigationTarget &target) const;
    // A Google Maps search for the position, else for the name; none without either.
    [[nodiscard]] std::optional<QUrl> googlePlaceUri(const NavigationTarget &target) const;

    // Tries the OsmAnd links in order; whether one opened.
    bool openOsmAndTruck(const NavigationTarget &target);
    // Whether the Google Maps search opened; false when there is no link.
    bool openGooglePlace(const NavigationTarget &target);
    // Whether the OsmAnd web map opened; false when there is no link.
    bool openOsmAndWebMap(const NavigationTarget &target);

    // The position as shown for copying: both coordinates with six decimals, joined by ", ".
    [[nodiscard]] static QString coordinatesText(const NavigationTarget &target);

private:
    bool tryLaunch(const std::optional<QUrl> &url);

    UrlLauncher &m_launcher;
    QString m_osmandWeb;
    QString m_googleWeb;
};

Q_DECLARE_METATYPE(NavigationTarget)
