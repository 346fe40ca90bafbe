/*
 * Checks, without a window, the texts, tones, dots, markers and coordinates that the driver's
 * panels show, by building view objects from plain input structs and comparing what they return.
 * Most checks come in pairs: a slot ending in _data fills a table, and Qt Test runs the slot of
 * the same name once for a row, which reads its columns back with QFETCH. The context map is
 * checked in two halves, first from an input to the opened view, then from the raw sources to that
 * same input type. Expected texts are Ukrainian unless a test installs a translation, so a changed
 * wording in a view has to be changed here too.
 */
#include "core/driver/driver_context_map_sources.h"
#include "core/driver/driver_context_map_view.h"
#include "core/driver/driver_status_bar_view.h"
#include "core/driver/gps_status_banner_text.h"
#include "core/l10n/translation.h"
#include "core/map/map_projection.h"
#include "core/models/places/planned_stop.h"
#include "core/places/gate_loader.h"
#include "core/trips/route_progress_strip_view.h"
#include "memory_preference_store.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Test columns look their type up in Qt's meta-type system, and this macro makes the two structs
// known to it. It specialises a Qt template, so it has to stay at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(DriverContextMapSources)
Q_DECLARE_METATYPE(DriverContextMapInput)

namespace {

using Tone = DriverStatusTone;
using DotTone = RouteProgressStripView::DotTone;
using Stops = QList<RouteStripStop>;
using Marker = DriverContextMapView::Marker;
using MarkerKind = DriverContextMapView::MarkerKind;

// Reduces the strip to its tones so that a row can be compared without spelling out names. Done
// stops get no dot, so the result can be shorter than the list of stops passed in.
QList<DotTone> tonesOf(const Stops &stops)
{
    QList<DotTone> tones;
    for (const RouteProgressStripView::Dot &dot : RouteProgressStripView::dots(stops))
        tones.append(dot.tone);
    return tones;
}

// The default name serves rows in which only the state matters; the test of shortened names passes
// its own.
RouteStripStop pending(const QString &name = u"Depot"_s)
{
    return {name, RouteStopState::pending};
}
RouteStripStop arrived(const QString &name = u"Depot"_s)
{
    return {name, RouteStopState::arrived};
}
RouteStripStop done(const QString &name = u"Depot"_s)
{
    return {name, RouteStopState::done};
}

// The pins the context map finds its places by. The nameless pin comes first: a name that is
// empty begins every name, and it must not stand for any place.
QList<GateDefinition> contextMapGates()
{
    // Every pin has its own coordinates, so the point that comes out tells which pin was picked.
    // The nameless one lies at a point that no row expects, which makes a wrong match on it show
    // up as a failure. The named pins end in "— В'їзд", an ending that the place names in the rows
    // do not have.
    return {
        {.gateId = u"nameless"_s, .name = u""_s, .lat = 50.1, .lng = 5.1},
        {.gateId = u"euromax-in"_s,
         .name = u"Euromax Terminal — В'їзд"_s,
         .lat = 51.95,
         .lng = 4.05,
         .locationId = u"euromax"_s},
        {.gateId = u"delta-in"_s,
         .name = u"Delta Terminal Maasvlakte — В'їзд"_s,
         .lat = 51.953,
         .lng = 4.056,
         .locationId = u"delta-terminal-maasvlakte"_s},
        {.gateId = u"rwg-in"_s,
         .name = u"RWG — В'їзд"_s,
         .lat = 51.96,
         .lng = 4.02,
         .locationId = u"rwg"_s},
    };
}

// The name doubles as the stop's id. Without a key the locationId stays empty, and the stop's
// place can then be found by its name alone.
PlannedStop contextMapStop(const QString &name, const QString &key = {})
{
    return {.id = name, .locationName = name, .locationId = key};
}

// Builds the input a row expects. Latitude and longitude are set as a pair or not at all, so
// std::nullopt stands for a point that must stay without coordinates, and a half-set point can't
// be expected by accident.
DriverContextMapInput contextMapExpected(std::optional<GeoPoint> driver, const QString &label,
                                         std::optional<GeoPoint> destination)
{
    DriverContextMapInput input{.destLabel = label};
    if (driver) {
        input.driverLat = driver->lat;
        input.driverLng = driver->lng;
    }
    if (destination) {
        input.destLat = destination->lat;
        input.destLng = destination->lng;
    }
    return input;
}

} // namespace

// The status bar, route strip, GPS banner and context map as the driver's panels show them.
class TestDriverPanelViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A container number is put in upper case, loses its spaces and hyphens, and breaks after the
    // leading letters: "mscu 123456-7" becomes "MSCU" over "1234567". Input that holds only blanks
    // or a dash gives the em dash.
    void containerTiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("owner code over serial") << u"mscu 123456-7"_s << u"MSCU\n1234567"_s;
        QTest::newRow("a lone dash") << u"-"_s << u"—"_s;
        QTest::newRow("a dash of the screen") << u" — "_s << u"—"_s;
        QTest::newRow("nothing") << u"  "_s << u"—"_s;
        // A list of numbers does not have the form letters, then digits, so it keeps its comma and
        // space and gets no line break; only the case changes.
        QTest::newRow("two numbers stay in upper case")
            << u"mscu1234567, tcnu7654321"_s << u"MSCU1234567, TCNU7654321"_s;
        // The break is for letters followed by digits; in the other order the text stays on one
        // line.
        QTest::newRow("digits before letters stay") << u"12ab"_s << u"12AB"_s;
    }
    void containerTiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(DriverStatusBarView::formatContainerTile(text), shown);
    }

    // The tiles come in the fixed order truck, chassis, container, and the checks below go by
    // index.
    void rigTilesShowTheirNumbers()
    {
        const DriverStatusBarView view({.truckText = u"   "_s,
                                        .chassisText = u" CH88\nC2 "_s,
                                        .containerText = u"mscu1234567"_s});
        const QList<DriverStatusBarView::RigTileView> tiles = view.rigTiles();
        // A failed QCOMPARE leaves the test function, so the at() calls below run only when all
        // three tiles exist.
        QCOMPARE(tiles.size(), 3);
        QCOMPARE(tiles.at(0).value, u"—"_s);
        QCOMPARE(tiles.at(0).caption, u"Трак"_s);
        // Only the outer blanks go. The line break inside the chassis text is part of the value
        // and must survive the trimming.
        QCOMPARE(tiles.at(1).value, u"CH88\nC2"_s);
        // The raw container text goes in and comes out in the two-line form that containerTiles()
        // checks.
        QCOMPARE(tiles.at(2).value, u"MSCU\n1234567"_s);
        QCOMPARE(tiles.at(2).tone, Tone::indigo);
    }

    // Without a shift the second line is a dash in grey; an open shift without a trip turns orange
    // as unconfirmed, and an active trip turns blue.
    void theTripTile_data()
    {
        QTest::addColumn<bool>("shiftOpen");
        QTest::addColumn<bool>("tripActive");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tone>("tone");
        QTest::newRow("no shift") << false << false << u"⏸ Рейс\n—"_s << Tone::grey;
        QTest::newRow("shift, no trip")
            << true << false << u"⏸ Рейс\nне підтверджено"_s << Tone::orange;
        QTest::newRow("trip") << true << true << u"🚛 Рейс\nактивний"_s << Tone::blue;
    }
    void theTripTile()
    {
        QFETCH(bool, shiftOpen);
        QFETCH(bool, tripActive);
        QFETCH(QString, text);
        QFETCH(Tone, tone);
        const DriverStatusBarView view({.shiftOpen = shiftOpen, .tripActive = tripActive});
        // QCOMPARE is a macro, and braces do not shield the comma between text and tone from the
        // preprocessor. The outer parentheses keep the expected tile one argument.
        QCOMPARE(view.tripTile(), (DriverStatusBarView::TextTile{text, tone}));
    }

    // The road flag picks the heading and the label fills the second line. Without a usable label
    // the tile turns grey, and the two cases differ: on the road the heading stands alone, at the
    // terminal another two-line text takes its place.
    void theTerminalTile_data()
    {
        QTest::addColumn<bool>("onRoad");
        QTest::addColumn<std::optional<QString>>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Tone>("tone");
        QTest::newRow("on the road") << true << std::optional<QString>(u"25 хв"_s)
                                     << u"🛣 В дорозі\n25 хв"_s << Tone::amber;
        QTest::newRow("on the road, no label")
            << true << std::optional<QString>() << u"🛣 В дорозі"_s << Tone::grey;
        QTest::newRow("at the terminal") << false << std::optional<QString>(u"1г 5хв"_s)
                                         << u"⏱ На терміналі\n1г 5хв"_s << Tone::cyan;
        // The optional holds a value here, but the string in it is empty. It must count as no
        // label, so testing the optional alone would not be enough.
        QTest::newRow("empty label")
            << false << std::optional<QString>(QString()) << u"⏱ Час\nна терміналі"_s << Tone::grey;
    }
    void theTerminalTile()
    {
        QFETCH(bool, onRoad);
        QFETCH(std::optional<QString>, label);
        QFETCH(QString, text);
        QFETCH(Tone, tone);
        const DriverStatusBarView view({.elapsedLabel = label, .onRoad = onRoad});
        QCOMPARE(view.terminalTile(), (DriverStatusBarView::TextTile{text, tone}));
    }

    // The tile exists only when both counts are given. Zero is a count, not a missing one: two
    // zeros still give a tile, in grey, and a single trip is enough to colour it.
    void theCountersTile_data()
    {
        QTest::addColumn<std::optional<int>>("trips");
        QTest::addColumn<std::optional<int>>("containers");
        QTest::addColumn<std::optional<DriverStatusBarView::TextTile>>("tile");
        QTest::newRow("none given") << std::optional<int>() << std::optional<int>()
                                    << std::optional<DriverStatusBarView::TextTile>();
        QTest::newRow("one given") << std::optional<int>(2) << std::optional<int>()
                                   << std::optional<DriverStatusBarView::TextTile>();
        QTest::newRow("both zero")
            << std::optional<int>(0) << std::optional<int>(0)
            << std::optional(DriverStatusBarView::TextTile{u"Рейси\n0  ·  Конт. 0"_s, Tone::grey});
        QTest::newRow("one trip") << std::optional<int>(1) << std::optional<int>(0)
                                  << std::optional(DriverStatusBarView::TextTile{
                                         u"Рейси\n1  ·  Конт. 0"_s, Tone::deepPurple});
    }
    void theCountersTile()
    {
        QFETCH(std::optional<int>, trips);
        QFETCH(std::optional<int>, containers);
        QFETCH(std::optional<DriverStatusBarView::TextTile>, tile);
        const DriverStatusBarView view({.tripsCount = trips, .containersCount = containers});
        // Comparing the optionals covers both questions at once, whether there is a tile and what
        // it shows.
        QCOMPARE(view.countersTile(), tile);
    }

    // Chips and hint do not depend on each other here: waiting posts or the queue bring chips
    // without a hint, and the rig menus bring a hint without chips.
    void chipsAndHint_data()
    {
        QTest::addColumn<DriverStatusBarInput>("input");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("hint");
        QTest::newRow("nothing waits") << DriverStatusBarInput{} << QStringList() << QString();
        QTest::newRow("three posts wait")
            << DriverStatusBarInput{.pendingPosts = 3}
            << QStringList{u"⏳ 3 подій очікують відправки"_s} << QString();
        // The chips are compared as an ordered list, so swapping the queue and the waiting posts
        // fails this row.
        QTest::newRow("in the queue with two posts: queue first")
            << DriverStatusBarInput{.tripState = TripState::inQueue, .pendingPosts = 2}
            << QStringList{u"⏳ У черзі"_s, u"⏳ 2 подій очікують відправки"_s} << QString();
        // The hint needs both the menus and an open shift; the next row drops the shift and
        // expects the hint to vanish.
        QTest::newRow("menus on with the shift open")
            << DriverStatusBarInput{.shiftOpen = true, .rigMenus = true} << QStringList()
            << u"Утримуйте 🚛 / 🛹 / 📦 — меню дій"_s;
        QTest::newRow("menus on, shift closed")
            << DriverStatusBarInput{.rigMenus = true} << QStringList() << QString();
    }
    void chipsAndHint()
    {
        QFETCH(DriverStatusBarInput, input);
        QFETCH(QStringList, chips);
        QFETCH(QString, hint);
        const DriverStatusBarView view(input);
        // Only the texts are collected, so a chip's tone may change without touching these rows.
        QStringList texts;
        for (const DriverStatusBarView::TextTile &chip : view.chips())
            texts.append(chip.text);
        QCOMPARE(texts, chips);
        QCOMPARE(view.hint(), hint);
    }

    // Joins the menus of the three tiles in tile order, so one comparison fixes both which actions
    // are offered and the order in which the driver meets them.
    void theRigMenus()
    {
        using RigTile = DriverStatusBarView::RigTile;
        QList<VehicleTileAction> actions;
        for (const RigTile tile : {RigTile::truck, RigTile::chassis, RigTile::container}) {
            for (const DriverStatusBarView::MenuEntry &entry : DriverStatusBarView::menu(tile))
                actions.append(entry.action);
        }
        QCOMPARE(actions,
                 (QList<VehicleTileAction>{
                     VehicleTileAction::swapTruck, VehicleTileAction::coupleChassis,
                     VehicleTileAction::uncoupleChassis, VehicleTileAction::swapChassis,
                     VehicleTileAction::pickupContainer, VehicleTileAction::dropContainer}));
        QCOMPARE(DriverStatusBarView::menu(RigTile::chassis).at(1).label, u"🔓 ВІДЧЕПИТИ ШАСІ"_s);
    }

    // The first pending stop is next and the pending ones after it are later, whether or not a
    // stop has been arrived at. Done stops drop out wherever they stand: done, arrived, done,
    // pending leaves two dots, arrived and next.
    void dotsOfTheStrip_data()
    {
        QTest::addColumn<Stops>("stops");
        QTest::addColumn<QList<DotTone>>("tones");
        QTest::newRow("arrived, pending, pending")
            << Stops{arrived(), pending(), pending()}
            << QList<DotTone>{DotTone::arrived, DotTone::next, DotTone::later};
        QTest::newRow("first pending is next even with nothing arrived")
            << Stops{pending(), pending(), pending()}
            << QList<DotTone>{DotTone::next, DotTone::later, DotTone::later};
        QTest::newRow("done stops are not drawn and do not count as before")
            << Stops{done(), arrived(), done(), pending()}
            << QList<DotTone>{DotTone::arrived, DotTone::next};
        QTest::newRow("all done: an empty track") << Stops{done(), done()} << QList<DotTone>{};
    }
    void dotsOfTheStrip()
    {
        QFETCH(Stops, stops);
        QFETCH(QList<DotTone>, tones);
        QCOMPARE(tonesOf(stops), tones);
        // The active count must agree with the dots drawn, so done stops are left out of both.
        QCOMPARE(RouteProgressStripView::activeCount(stops), tones.size());
        // This holds for the row with all stops done too: its track is empty, yet the list of
        // stops is not, and the waiting bar stays away.
        QVERIFY(!RouteProgressStripView::showsWaitingBar(stops, false));
    }

    // Either reason is enough for the bar: no stops at all with the flag off, or the flag on
    // although a stop is pending.
    void theWaitingBar()
    {
        QVERIFY(RouteProgressStripView::showsWaitingBar({}, false));
        QVERIFY(RouteProgressStripView::showsWaitingBar({pending()}, true));
        QCOMPARE(RouteProgressStripView::waitingText(), u"⏳ Очікує завдання"_s);
        // Zero gets the ordinary counted text, not an empty one.
        QCOMPARE(RouteProgressStripView::stopsLeftText(0), u"ще 0 точ."_s);
    }

    // The shipped packs word the counts by the count where the language tells them apart.
    void countedTextsInTheShippedLanguages_data()
    {
        // A row names a language pack and a count, then the two counted texts expected from it:
        // the strip's stops left and the status bar's waiting posts.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("stopsLeft");
        QTest::addColumn<QString>("waitingPosts");
        QTest::newRow("English, 1")
            << u"en"_s << 1 << u"1 stop left"_s << u"⏳ 1 event waiting to be sent"_s;
        QTest::newRow("English, 2")
            << u"en"_s << 2 << u"2 stops left"_s << u"⏳ 2 events waiting to be sent"_s;
        QTest::newRow("Dutch, 1") << u"nl"_s << 1 << u"nog 1 stop"_s
                                  << u"⏳ 1 gebeurtenis wacht op verzending"_s;
        // In some languages 21 takes the form of 1. Dutch does not do so, and this row fails if a
        // rule looking at the last digit is applied to it.
        QTest::newRow("Dutch, 21")
            << u"nl"_s << 21 << u"nog 21 stops"_s << u"⏳ 21 gebeurtenissen wachten op verzending"_s;
        // The Polish text puts the number after a colon, and the Ukrainian one below keeps the
        // same words that chipsAndHint_data() expects for 2 and 3, so neither changes with the
        // count.
        QTest::newRow("Polish, 1")
            << u"pl"_s << 1 << u"jeszcze 1 pkt."_s << u"⏳ Zdarzenia czekające na wysłanie: 1"_s;
        QTest::newRow("Ukrainian, 1")
            << u"uk"_s << 1 << u"ще 1 точ."_s << u"⏳ 1 подій очікують відправки"_s;
    }
    // The views take no translation as an argument; they are asked for their texts while one is
    // installed, and must answer in its language.
    void countedTextsInTheShippedLanguages()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        MemoryPreferenceStore store;
        Translation translation(store, QString(), language);
        // Declared after the store and the translation, so it is destroyed before them and never
        // outlives what it refers to. It needs a name: an unnamed temporary would end with this
        // statement, before the texts are asked for.
        const Translation::Installation installed(translation);
        // The pack has to be loaded before the first text is requested below.
        translation.packs().ensureLoaded(language);

        // QTEST compares with the column of that name in the current row, which is why stopsLeft
        // and waitingPosts have no QFETCH.
        QTEST(RouteProgressStripView::stopsLeftText(count), "stopsLeft");
        const QList<DriverStatusBarView::TextTile> chips
            = DriverStatusBarView({.pendingPosts = count}).chips();
        // Guards the first() below, which must not be called on an empty list.
        QCOMPARE(chips.size(), 1);
        QTEST(chips.first().text, "waitingPosts");
    }

    // A short name has at most 10 characters, the ellipsis included. "Rotterdam1" has exactly 10
    // and stays whole; "Rotterdam12" has 11 and keeps its first 9 plus the ellipsis.
    void namesUnderTheDots_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("18 characters") << u"Euromax Terminal 2"_s << u"Euromax T…"_s;
        QTest::newRow("exactly 10") << u"Rotterdam1"_s << u"Rotterdam1"_s;
        QTest::newRow("11") << u"Rotterdam12"_s << u"Rotterdam…"_s;
    }
    void namesUnderTheDots()
    {
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        const QList<RouteProgressStripView::Dot> dots
            = RouteProgressStripView::dots({pending(name)});
        QCOMPARE(dots.first().shortName, shortName);
        // Shortening must not touch the full name, which the dot carries beside the short one.
        QCOMPARE(dots.first().name, name);
    }

    // The six status words fold into three states. A cancelled stop becomes done, and since the
    // strip draws no dot for done stops, it disappears from the track.
    void plannedStopsBecomeStripStops_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<RouteStopState>("state");
        QTest::newRow("pending") << u"pending"_s << RouteStopState::pending;
        QTest::newRow("arrived") << u"arrived"_s << RouteStopState::arrived;
        QTest::newRow("at location") << u"at_location"_s << RouteStopState::arrived;
        QTest::newRow("in") << u"in"_s << RouteStopState::arrived;
        QTest::newRow("done") << u"done"_s << RouteStopState::done;
        QTest::newRow("cancelled") << u"cancelled"_s << RouteStopState::done;
    }
    void plannedStopsBecomeStripStops()
    {
        QFETCH(QString, status);
        QFETCH(RouteStopState, state);
        const GateLoader places;
        const PlannedStop stop{.locationName = u"Delta Terminal — В'їзд"_s, .status = status};

        const RouteStripStop strip = RouteStripStop::fromPlannedStop(stop, places);

        QCOMPARE(strip.state, state);
        // The expected name is worked out by the same GateLoader instead of being written down.
        // The check is that the strip uses the display name, whatever its wording is.
        QCOMPARE(strip.name, places.displayLocationName(stop.locationName));
    }

    // The banner's title and explanation both follow from the one tracking flag, and the
    // explanation ties GPS to the shift being open or closed.
    void theGpsBanner()
    {
        const GpsStatusBannerText on = GpsStatusBannerText::forTracking(true);
        QCOMPARE(on.title, u"GPS увімкнено"_s);
        QCOMPARE(on.explanation, u"Зміна відкрита — супутник стежить за в'їздом/виїздом."_s);
        const GpsStatusBannerText off = GpsStatusBannerText::forTracking(false);
        QCOMPARE(off.title, u"GPS вимкнено"_s);
        QCOMPARE(off.explanation, u"Зміна закрита — GPS вимкнено."_s);
        QVERIFY(!off.on);
    }

    // The map centres on the driver, else on the destination, else on a fixed point. With a point
    // known it opens at zoom 12, with none at the wider zoom 9. A caption without a label falls
    // back to the general title.
    void theContextMapOpens_data()
    {
        QTest::addColumn<DriverContextMapInput>("input");
        QTest::addColumn<GeoPoint>("centre");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QList<Marker>>("markers");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no coordinates") << DriverContextMapInput{} << GeoPoint{51.22, 4.4} << 9
                                        << QList<Marker>() << u"Мапа контексту (планшет)"_s;
        QTest::newRow("only the destination")
            << DriverContextMapInput{.destLat = 51.95, .destLng = 4.05, .destLabel = u"Euromax"_s}
            << GeoPoint{51.95, 4.05} << 12
            << QList<Marker>{{MarkerKind::destination, {51.95, 4.05}}} << u"Куди: Euromax"_s;
        // A latitude without its longitude gives no marker and no centre. The blank label counts
        // as missing too, so this row opens just like the one without coordinates.
        QTest::newRow("one coordinate of the driver counts as none")
            << DriverContextMapInput{.driverLat = 51.9, .destLabel = u"   "_s}
            << GeoPoint{51.22, 4.4} << 9 << QList<Marker>() << u"Мапа контексту (планшет)"_s;
        // Markers are compared in order, the truck first. The label is tested for blanks but shown
        // as it came, hence the two spaces after the colon in the expected caption.
        QTest::newRow("both: centred on the driver, the label untrimmed")
            << DriverContextMapInput{.driverLat = 51.9,
                                     .driverLng = 4.4,
                                     .destLat = 51.95,
                                     .destLng = 4.05,
                                     .destLabel = u" Delta "_s}
            << GeoPoint{51.9, 4.4} << 12
            << QList<Marker>{{MarkerKind::truck, {51.9, 4.4}},
                             {MarkerKind::destination, {51.95, 4.05}}}
            << u"Куди:  Delta "_s;
    }
    void theContextMapOpens()
    {
        QFETCH(DriverContextMapInput, input);
        QFETCH(GeoPoint, centre);
        QFETCH(int, zoom);
        QFETCH(QList<Marker>, markers);
        QFETCH(QString, caption);
        const DriverContextMapView view(input);
        QCOMPARE(view.initialCentre(), centre);
        QCOMPARE(view.initialZoom(), zoom);
        QCOMPARE(view.markers(), markers);
        QCOMPARE(view.caption(), caption);
    }

    // Each point and the label come from the first of their sources that has one.
    void theContextMapTakesEachPointFromItsFirstSource_data()
    {
        // The five points below all differ, so a row can tell which source won. For the truck it
        // is the live position, then the entry position while inside; for the label it is the
        // place inside, then the heading name, then the first planned stop.
        QTest::addColumn<DriverContextMapSources>("sources");
        QTest::addColumn<DriverContextMapInput>("input");
        const GeoPoint truck{51.9, 4.4};
        const GeoPoint entered{51.952, 4.051};
        const GeoPoint euromax{51.95, 4.05};
        const GeoPoint delta{51.953, 4.056};
        const GeoPoint rwg{51.96, 4.02};
        QTest::newRow("nothing known") << DriverContextMapSources{} << DriverContextMapInput{};
        QTest::newRow("on the road: the live position alone")
            << DriverContextMapSources{.statusCoordinates = u"51.9, 4.4"_s}
            << contextMapExpected(truck, {}, std::nullopt);
        // A heading to Euromax is given as well and must lose to the place the truck is inside,
        // for the label and the point alike.
        QTest::newRow("inside: the place, and the live position over where it entered")
            << DriverContextMapSources{.statusCoordinates = u"51.9, 4.4"_s,
                                       .inside = true,
                                       .lastGateLocation = u"Delta Terminal Maasvlakte"_s,
                                       .insidePoint = entered,
                                       .destinationName = u"Euromax Terminal"_s}
            << contextMapExpected(truck, u"Delta Terminal Maasvlakte"_s, delta);
        // "51.9" holds one number where two are needed, so the live position can't be read and the
        // entry position steps in.
        QTest::newRow("inside without a readable live position: where it entered")
            << DriverContextMapSources{.statusCoordinates = u"51.9"_s,
                                       .inside = true,
                                       .lastGateLocation = u"Delta Terminal Maasvlakte"_s,
                                       .insidePoint = entered}
            << contextMapExpected(entered, u"Delta Terminal Maasvlakte"_s, delta);
        // The inside flag is left off, so the entry position is ignored and the driver gets no
        // coordinates at all.
        QTest::newRow("on the road an old entry position is not the truck's")
            << DriverContextMapSources{.insidePoint = entered,
                                       .destinationName = u"Euromax Terminal"_s}
            << contextMapExpected(std::nullopt, u"Euromax Terminal"_s, euromax);
        QTest::newRow("inside a nameless place: the heading name, trimmed")
            << DriverContextMapSources{.inside = true, .destinationName = u" Euromax Terminal "_s}
            << contextMapExpected(std::nullopt, u"Euromax Terminal"_s, euromax);
        // Label and point may come from different fields: the name still gives the label Euromax,
        // while the key, once trimmed, puts the point at Delta.
        QTest::newRow("the destination's key before its name")
            << DriverContextMapSources{.destinationName = u"Euromax Terminal"_s,
                                       .destinationKey = u" delta-terminal-maasvlakte "_s}
            << contextMapExpected(std::nullopt, u"Euromax Terminal"_s, delta);
        // No pin is called Rotterdam West, so the point can only come from the trimmed key "rwg".
        // The second stop has a pin of its own and must not be used.
        QTest::newRow("no destination: the first planned stop with its key")
            << DriverContextMapSources{.plannedStops
                                       = {contextMapStop(u"Rotterdam West"_s, u" rwg "_s),
                                          contextMapStop(u"Euromax Terminal"_s)}}
            << contextMapExpected(std::nullopt, u"Rotterdam West"_s, rwg);
        QTest::newRow("the heading name before the planned stops")
            << DriverContextMapSources{.destinationName = u"Euromax Terminal"_s,
                                       .plannedStops = {contextMapStop(u"RWG"_s)}}
            << contextMapExpected(std::nullopt, u"Euromax Terminal"_s, euromax);
        // The key equals no pin's locationId, so the search goes on by name. The pin's name can
        // begin this longer one only when its "— В'їзд" ending is left out of the comparison.
        QTest::newRow("a key without pins: by the name, a pin's name beginning it")
            << DriverContextMapSources{.destinationName = u"Euromax Terminal Rotterdam"_s,
                                       .destinationKey = u"euromax-rotterdam"_s}
            << contextMapExpected(std::nullopt, u"Euromax Terminal Rotterdam"_s, euromax);
        // The match works the other way round as well, a short name beginning the pin's, and it
        // ignores case: "delta" finds "Delta Terminal Maasvlakte".
        QTest::newRow("a stop's short name beginning a pin's")
            << DriverContextMapSources{.plannedStops = {contextMapStop(u"delta"_s)}}
            << contextMapExpected(std::nullopt, u"delta"_s, delta);
        // A failed search for the point must not cost the label; the destination's coordinates
        // just stay unset.
        QTest::newRow("a place without pins: the label without a point")
            << DriverContextMapSources{.destinationName = u"Waalhaven"_s}
            << contextMapExpected(std::nullopt, u"Waalhaven"_s, std::nullopt);
    }
    void theContextMapTakesEachPointFromItsFirstSource()
    {
        QFETCH(DriverContextMapSources, sources);
        QFETCH(DriverContextMapInput, input);
        const GateLoader places;
        QCOMPARE(sources.mapInput(contextMapGates(), places), input);
    }

    // The world is a square of 256 pixels at zoom 0 and doubles its side with each zoom step.
    // Latitude 0, longitude 0 is its middle, hence 128, 128, and the north-west corner is pixel 0,
    // 0.
    void theTileProjection_data()
    {
        QTest::addColumn<GeoPoint>("point");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPointF>("pixel");
        QTest::newRow("the origin at zoom 0") << GeoPoint{0, 0} << 0 << QPointF(128, 128);
        QTest::newRow("the north-west corner")
            << GeoPoint{MapProjection::maxLatitude, -180} << 1 << QPointF(0, 0);
        // Antwerp lies in tile 12/2098/1367 of the OpenStreetMap scheme.
        QTest::newRow("Antwerp in its tile")
            << GeoPoint{51.22, 4.4} << 12 << QPointF(2098 * 256 + 15.93, 1367 * 256 + 67.01);
    }
    void theTileProjection()
    {
        QFETCH(GeoPoint, point);
        QFETCH(int, zoom);
        QFETCH(QPointF, pixel);
        const QPointF projected = MapProjection::worldPixel(point, zoom);
        // The difference is measured by hand because a relative comparison of floating-point
        // numbers does not work around zero, and the corner row expects exactly 0, 0. The message
        // prints the computed pixel when the check fails.
        QVERIFY2(qAbs(projected.x() - pixel.x()) < 1 && qAbs(projected.y() - pixel.y()) < 1,
                 qPrintable(u"%1, %2"_s.arg(projected.x()).arg(projected.y())));
        // The way back starts from the computed pixel, not from the rounded one in the table, so
        // the point must return to within 1e-9 degrees although the pixel check allows almost a
        // whole pixel.
        const GeoPoint back = MapProjection::position(projected, zoom);
        QVERIFY(qAbs(back.lat - point.lat) < 1e-9);
        QVERIFY(qAbs(back.lng - point.lng) < 1e-9);
    }
};

// Runs the slots under a QCoreApplication, so no display is needed; a test that creates widgets
// would need another main macro. The .moc file is included at the end because the Q_OBJECT class
// is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDriverPanelViews)
#include "tst_driver_panel_views.moc"
