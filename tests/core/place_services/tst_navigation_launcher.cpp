/*
 * Checks the links a navigation target turns into and the order in which they are tried, with a
 * recording launcher in place of the system's. links() compares the built addresses as text, while
 * the opening tests set which schemes are unavailable and then read back what was attempted. A
 * target needs both coordinates to count as a position; otherwise its trimmed name is used, and
 * with neither there is no link. init() resets the launcher and builds the navigation on the
 * default addresses of the build settings.
 */
#include "core/place_services/navigation_launcher.h"
#include "core/platform/build_settings.h"
#include "recording_url_launcher.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Compares in fully encoded form, so that a sign or a Cyrillic letter left unescaped in a link
// shows up as a difference.
QStringList texts(const QList<QUrl> &urls)
{
    QStringList result;
    for (const QUrl &url : urls)
        result.append(url.toString(QUrl::FullyEncoded));
    return result;
}

QString text(const std::optional<QUrl> &url)
{
    return url ? url->toString(QUrl::FullyEncoded) : u"<none>"_s;
}

// "Delta & Co #2 Дельта", as a URI component.
const QString encodedDelta = u"Delta%20%26%20Co%20%232%20%D0%94%D0%B5%D0%BB%D1%8C%D1%82%D0%B0"_s;

} // namespace

// The navigation and map links of a destination, and which of them open.
class TestNavigationLauncher : public QObject
{
    Q_OBJECT

    RecordingUrlLauncher m_launcher;
    // Declared after the launcher it is constructed with, so it is destroyed first.
    std::unique_ptr<NavigationLauncher> m_navigation;

private Q_SLOTS:
    void init()
    {
        // Assigning a fresh value clears both the recorded links and the unavailable schemes of
        // the test before.
        m_launcher = RecordingUrlLauncher();
        const BuildSettings defaults;
        m_navigation = std::make_unique<NavigationLauncher>(m_launcher, defaults.osmandWebUrl,
                                                            defaults.googleMapsUrl);
    }

    void links_data()
    {
        QTest::addColumn<NavigationTarget>("target");
        QTest::addColumn<QStringList>("osmand");
        QTest::addColumn<QString>("webMap");
        QTest::addColumn<QString>("google");
        // With a position the name is left out of every link, even though this target has one.
        QTest::newRow("position")
            << NavigationTarget{u"ECT Delta"_s, 51.9, 4.0}
            << QStringList{u"osmand.navigation://?lat=51.9&lon=4.0&navigate=yes&profile=truck"_s,
                           u"osmandmaps://navigate?lat=51.9&lon=4.0&profile=truck"_s,
                           u"https://osmand.net/go?lat=51.9&lon=4.0&navigate=yes"_s}
            << u"https://osmand.net/map/?pin=51.9,4.0#15/51.9/4.0"_s
            << u"https://www.google.com/maps/search/?api=1&query=51.9,4.0"_s;
        QTest::newRow("name with signs and Cyrillic")
            << NavigationTarget{u"  Delta & Co #2 Дельта "_s, {}, {}}
            << QStringList{u"osmand.navigation://?destination=%1&navigate=yes&profile=truck"_s.arg(
                               encodedDelta),
                           u"osmandmaps://navigate?destination=%1&profile=truck"_s.arg(
                               encodedDelta),
                           u"https://osmand.net/go?q=%1&navigate=yes"_s.arg(encodedDelta)}
            << u"<none>"_s << u"https://www.google.com/maps/search/?api=1&query="_s + encodedDelta;
        // A latitude without a longitude is ignored, and the target falls back to its name.
        QTest::newRow("one coordinate is no position")
            << NavigationTarget{u"RWG"_s, 51.95, {}}
            << QStringList{u"osmand.navigation://?destination=RWG&navigate=yes&profile=truck"_s,
                           u"osmandmaps://navigate?destination=RWG&profile=truck"_s,
                           u"https://osmand.net/go?q=RWG&navigate=yes"_s}
            << u"<none>"_s << u"https://www.google.com/maps/search/?api=1&query=RWG"_s;
        // A name of blanks counts as no name, so the list of OsmAnd links is empty and the other
        // two are missing.
        QTest::newRow("nothing") << NavigationTarget{u"  "_s, {}, {}} << QStringList()
                                 << u"<none>"_s << u"<none>"_s;
        // Coordinates go into the links with all their digits, and without a name a position is
        // enough.
        QTest::newRow("precise position")
            << NavigationTarget{{}, 51.123456789, -0.5}
            << QStringList{u"osmand.navigation://?lat=51.123456789&lon=-0.5&navigate=yes"
                           "&profile=truck"_s,
                           u"osmandmaps://navigate?lat=51.123456789&lon=-0.5&profile=truck"_s,
                           u"https://osmand.net/go?lat=51.123456789&lon=-0.5&navigate=yes"_s}
            << u"https://osmand.net/map/?pin=51.123456789,-0.5#15/51.123456789/-0.5"_s
            << u"https://www.google.com/maps/search/?api=1&query=51.123456789,-0.5"_s;
    }
    void links()
    {
        QFETCH(NavigationTarget, target);
        QFETCH(QStringList, osmand);
        QFETCH(QString, webMap);
        QFETCH(QString, google);
        QCOMPARE(texts(m_navigation->osmandNavigateUris(target)), osmand);
        QCOMPARE(text(m_navigation->osmandWebMapUri(target)), webMap);
        QCOMPARE(text(m_navigation->googlePlaceUri(target)), google);
    }

    // The app links come first and the web page last; the first link that opens ends the search.
    void osmandAppsAreTriedInOrderUntilOneOpens()
    {
        const NavigationTarget target{u"Delta & Co #2 Дельта"_s, {}, {}};
        m_launcher.unavailableSchemes = {u"osmand.navigation"_s};
        QVERIFY(m_navigation->openOsmAndTruck(target));
        // The recorder lists refused attempts too: the first scheme is unavailable, the second
        // opens, and the web link is never reached.
        QCOMPARE(m_launcher.openedTexts(),
                 (QStringList{
                     u"osmand.navigation://?destination=%1&navigate=yes&profile=truck"_s.arg(
                         encodedDelta),
                     u"osmandmaps://navigate?destination=%1&profile=truck"_s.arg(encodedDelta)}));

        // The two attempts from above are cleared so that the count below covers the second run
        // alone.
        m_launcher.opened.clear();
        m_launcher.unavailableSchemes = {u"osmand.navigation"_s, u"osmandmaps"_s, u"https"_s};
        QVERIFY(!m_navigation->openOsmAndTruck(target));
        QCOMPARE(m_launcher.opened.size(), 3);
    }

    void googleAndWebMapOpenTheirOneLink()
    {
        QVERIFY(m_navigation->openGooglePlace({u"Delta & Co #2 Дельта"_s, {}, {}}));
        QCOMPARE(m_launcher.openedTexts(),
                 QStringList{u"https://www.google.com/maps/search/?api=1&query="_s + encodedDelta});
        // An empty target has no Google link and a name alone has no web map, so neither call
        // reaches the launcher and the count stays at 1.
        QVERIFY(!m_navigation->openGooglePlace({}));
        QVERIFY(!m_navigation->openOsmAndWebMap({u"RWG"_s, {}, {}}));
        QCOMPARE(m_launcher.opened.size(), 1);
        // Here the link exists but can't be opened: the call returns false, yet the attempt is
        // recorded and the count rises to 2.
        m_launcher.unavailableSchemes = {u"https"_s};
        QVERIFY(!m_navigation->openOsmAndWebMap({u"RWG"_s, 51.9, 4.0}));
        QCOMPARE(m_launcher.opened.size(), 2);
    }

    // The base addresses come from the constructor, and their trailing slashes are dropped, so
    // "osm//" joined with the path gives "osm/go".
    void webAddressesAreSettings()
    {
        const NavigationLauncher navigation(m_launcher, u"https://maps.example.org/osm//"_s,
                                            u"http://127.0.0.1:8080/"_s);
        const NavigationTarget target{u"RWG"_s, 51.9, 4.0};
        // The web link is the last of the list, and the only one there that depends on the
        // configured address.
        QCOMPARE(texts(navigation.osmandNavigateUris(target)).last(),
                 u"https://maps.example.org/osm/go?lat=51.9&lon=4.0&navigate=yes"_s);
        QCOMPARE(text(navigation.googlePlaceUri(target)),
                 u"http://127.0.0.1:8080/maps/search/?api=1&query=51.9,4.0"_s);
    }

    // Pads to six decimals, so 51.9 becomes "51.900000", unlike the links, which keep the number
    // as short as it is. Half a position gives an empty text.
    void coordinatesForCopyingHaveSixDecimals()
    {
        QCOMPARE(NavigationLauncher::coordinatesText({{}, 51.9, 4.0}), u"51.900000, 4.000000"_s);
        QCOMPARE(NavigationLauncher::coordinatesText({{}, 51.9, {}}), QString());
    }
};

QTEST_GUILESS_MAIN(TestNavigationLauncher)
#include "tst_navigation_launcher.moc"
