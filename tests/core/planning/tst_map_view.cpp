/*
 * Qt Test cases that drive the map's geometry, tile store and marker logic directly, with no
 * window. Time comes from a virtual clock that moves just when a test advances it, so retry waits
 * and long presses are checked to the millisecond without real waiting. Tiles come from a scripted
 * source that records each request and can refuse chosen ids. Marker tests first set the zoom and
 * the markers, then feed pointer events in the order press, move, release, and read the outcome
 * from the drawn list and from signal spies. Each test builds its own objects, so no state passes
 * from one to another.
 */
#include "core/map/map_marker_clusters.h"
#include "core/map/map_projection.h"
#include "core/map/map_tile_memory.h"
#include "core/map/map_viewport.h"
#include "core/planning/map_marker_layer.h"
#include "virtual_clock.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The data tables hand these lists from a _data slot to its test through Qt's meta-type system, so
// both list types are declared to it here, at global scope.
Q_DECLARE_METATYPE(QList<MapMarkerClusters::Item>)
Q_DECLARE_METATYPE(QList<QList<int>>)

namespace {

// Tiles answered at once, drawn in one colour; the tiles named in failing are refused until the
// test takes them out. Every request is counted.
class ScriptedTiles final : public MapTileSource
{
public:
    QSet<MapTileId> failing;
    QList<MapTileId> asked;

    // A coroutine that never awaits, so it has its answer without an event loop. The request is
    // recorded before the refusal check, so refused requests count too; a null image stands for a
    // refusal.
    Guarded<QImage> tile(MapTileId id) override
    {
        asked.append(id);
        if (failing.contains(id))
            co_return QImage();
        QImage image(tileSize, tileSize, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        co_return image;
    }
};

// Format_RGB32 takes 4 bytes a pixel, so this is the pixel size of one scripted tile. The qint64
// factor comes first so that the whole product is computed in 64 bits.
constexpr qint64 tileBytes = qint64{MapTileSource::tileSize} * MapTileSource::tileSize * 4;

MapMarkerSpec pinAt(const QString &id, GeoPoint point, bool selected = false)
{
    return {.kind = MapMarkerSpec::Kind::pin, .point = point, .id = id, .emphasised = selected};
}

MapMarkerSpec driverAt(const QString &id, GeoPoint point)
{
    return {.kind = MapMarkerSpec::Kind::driver,
            .point = point,
            .id = id,
            .card
            = MapHoverCard{u"Сінгл трак"_s, Qt::yellow, {{MapGlyph::truck, u"Трак"_s, u"AB-1"_s}}},
            .iconsRow = {MapGlyph::truck}};
}

// A point drawn that many pixels away from another at a zoom.
GeoPoint shifted(GeoPoint point, QPointF pixels, int zoom)
{
    // The offset is added in world pixels, which double with each zoom level: points 40 px apart
    // at zoom 11 are 40 * 32 = 1280 px apart at zoom 16.
    return MapProjection::position(MapProjection::worldPixel(point, zoom) + pixels, zoom);
}

GeoPoint eastOf(GeoPoint point, double pixels, int zoom)
{
    return shifted(point, {pixels, 0}, zoom);
}

const GeoPoint port{51.95, 4.06};

} // namespace

// The map view's rules without a widget: zooming around a point, the tiles kept in memory and
// asked for again, overlapping markers gathered into clusters, and what the pointer does to
// the markers (hover card, tap, long press, clicks).
class TestMapView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The rows at both ends pin the zoom range to 1..19: asking for 20 gives 19, and asking for 0
    // gives 1.
    void zoomingKeepsThePositionUnderTheAnchor_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("to");
        QTest::newRow("in") << 12 << 1 << 13;
        QTest::newRow("out by two") << 12 << -2 << 10;
        QTest::newRow("in to the deepest tiles") << 18 << 1 << 19;
        QTest::newRow("not past the deepest tiles") << 19 << 1 << 19;
        QTest::newRow("out to the whole world") << 2 << -1 << 1;
        QTest::newRow("not past the whole world") << 1 << -1 << 1;
    }
    void zoomingKeepsThePositionUnderTheAnchor()
    {
        QFETCH(int, from);
        QFETCH(int, steps);
        QFETCH(int, to);
        const MapViewport view{port, from, QSizeF(800, 600)};
        // Well off the middle of the 800 by 600 view, which is (400, 300), so the centre has to
        // move for the position under the anchor to stay put.
        const QPointF anchor(130, 470);
        const GeoPoint under = view.positionAt(anchor);
        const MapViewport zoomed = view.zoomedAround(anchor, from + steps);
        QCOMPARE(zoomed.zoom, to);
        // The rows that end at zoom 1 skip this check: the whole world is then 512 px high, less
        // than the view's 600.
        if (to > 2) {
            const QPointF drawn = zoomed.pointAt(under);
            QVERIFY2((drawn - anchor).manhattanLength() < 0.01,
                     qPrintable(u"%1, %2"_s.arg(drawn.x()).arg(drawn.y())));
        }
        // Around the middle, the centre stays exactly.
        QCOMPARE(view.zoomedAround(QPointF(400, 300), from + steps).centre, port);
    }

    void theTilesCoverTheViewAndWrapEastward()
    {
        // At zoom 2 the world is 1024 px wide and this centre lies at x of about 1023.97, so the
        // 300 px view runs from about 874 to 1174, over the date line. That takes in column 3 and
        // a column 4, which wraps to 0. Vertically it spans 412 to 612, rows 1 and 2.
        const MapViewport view{{0, 179.99}, 2, QSizeF(300, 200)};
        QList<MapTileId> ids;
        for (const MapViewport::PlacedTile &tile : view.tiles())
            ids.append(tile.id);
        QCOMPARE(ids, (QList<MapTileId>{{2, 3, 1}, {2, 0, 1}, {2, 3, 2}, {2, 0, 2}}));
        QCOMPARE(view.tiles().first().at, QPointF(3 * 256, 256) - view.origin());
        // The id wraps but the place does not: column 0 is drawn as column 4, at 1024 - 873.97,
        // about 150 px from the left edge. Placed by its wrapped id it would land far off the
        // view.
        QCOMPARE(view.tiles().at(1).at, QPointF(4 * 256, 256) - view.origin());
    }

    void overlappingMarkersGatherIntoClusters_data()
    {
        QTest::addColumn<QList<MapMarkerClusters::Item>>("items");
        QTest::addColumn<QList<QList<int>>>("members");
        using Items = QList<MapMarkerClusters::Item>;
        using Groups = QList<QList<int>>;
        QTest::newRow("none") << Items{} << Groups{};
        // Offsets of exactly one box, 120 across or 56 down, only touch and do not gather; the
        // next row, at 119 and 55, does.
        QTest::newRow("apart") << Items{{{0, 0}}, {{120, 0}}, {{0, 56}}} << Groups{{0}, {1}, {2}};
        QTest::newRow("overlapping")
            << Items{{{0, 0}}, {{119, 55}}, {{-60, 10}}} << Groups{{0, 1, 2}};
        // Only 2 px apart, but on either side of x = 120, so a search by box-sized cells has to
        // look into neighbouring cells as well.
        QTest::newRow("across a cell edge") << Items{{{119, 0}}, {{121, 0}}} << Groups{{0, 1}};
        QTest::newRow("another layer")
            << Items{{{0, 0}, 0}, {{5, 5}, 1}, {{6, 6}, 0}} << Groups{{0, 2}, {1}};
        QTest::newRow("one standing alone")
            << Items{{{0, 0}}, {{5, 5}, 0, true}, {{6, 6}}} << Groups{{0, 2}, {1}};
        // Each joins the cluster of a first member near it: a chain does not make one cluster.
        QTest::newRow("a chain") << Items{{{0, 0}}, {{100, 0}}, {{200, 0}}} << Groups{{0, 1}, {2}};
        // The third item is 75 px from both others, which are 150 px apart and so head clusters of
        // their own. It joins the one formed first.
        QTest::newRow("the earlier cluster wins")
            << Items{{{0, 0}}, {{150, 0}}, {{75, 0}}} << Groups{{0, 2}, {1}};
    }
    void overlappingMarkersGatherIntoClusters()
    {
        QFETCH(QList<MapMarkerClusters::Item>, items);
        QFETCH(QList<QList<int>>, members);
        const QList<MapMarkerClusters::Cluster> clusters
            = MapMarkerClusters::gather(items, QSizeF(120, 56));
        QList<QList<int>> gathered;
        for (const MapMarkerClusters::Cluster &cluster : clusters) {
            gathered.append(cluster.members);
            QPointF sum;
            for (const int member : cluster.members) {
                sum += items.at(member).at;
                QCOMPARE(items.at(member).layer, cluster.layer);
            }
            // A cluster stands at the mean of its members, not at its first one: members at x = 0
            // and x = 75 put it at 37.5.
            QCOMPARE(cluster.at, sum / qreal(cluster.members.size()));
        }
        QCOMPARE(gathered, members);
    }

    void aFailedTileIsAskedForAgainAfterAWaitThatGrows()
    {
        VirtualClock clock;
        ScriptedTiles tiles;
        const MapTileId id{12, 2098, 1354};
        tiles.failing.insert(id);
        // The wait doubles from 2 s and is capped: 2, 4, then 5 instead of 8. Requests therefore
        // fall at 0, 2, 6, 11 and 16 s on the virtual clock.
        MapTileMemory memory(tiles, clock, {.firstRetry = 2s, .longestRetry = 5s});
        QSignalSpy arrived(&memory, &MapTileMemory::arrived);
        memory.show({id});
        QCOMPARE(tiles.asked.size(), 1);
        QVERIFY(!memory.has(id));

        // Shown again before its wait is over, it is not asked for.
        memory.show({id});
        clock.advance(1999ms);
        QCOMPARE(tiles.asked.size(), 1);
        clock.advance(1ms);
        QCOMPARE(tiles.asked.size(), 2);
        // Then after 4 s, then at most 5 s apart.
        clock.advance(3999ms);
        QCOMPARE(tiles.asked.size(), 2);
        clock.advance(1ms);
        QCOMPARE(tiles.asked.size(), 3);
        clock.advance(5s);
        QCOMPARE(tiles.asked.size(), 4);

        tiles.failing.clear();
        clock.advance(5s);
        QCOMPARE(tiles.asked.size(), 5);
        QVERIFY(memory.has(id));
        // The four refusals announced nothing; the signal came once, with the image.
        QCOMPARE(arrived.count(), 1);
        clock.advance(1min);
        QCOMPARE(tiles.asked.size(), 5);
        // Once the tile is there, no retry timer may stay behind.
        QCOMPARE(clock.activeTimerCount(), 0);
    }

    void aFailedTileOutOfSightIsNotAskedForUntilShownAgain()
    {
        VirtualClock clock;
        ScriptedTiles tiles;
        const MapTileId failed{12, 1, 1};
        tiles.failing.insert(failed);
        MapTileMemory memory(tiles, clock, {.firstRetry = 2s, .longestRetry = 5s});
        memory.show({failed});
        // Showing another set takes the failed tile out of sight, which stops its retries: a whole
        // minute brings no further request for it.
        memory.show({{12, 5, 5}});
        clock.advance(1min);
        QCOMPARE(tiles.asked, (QList<MapTileId>{failed, {12, 5, 5}}));
        tiles.failing.clear();
        memory.show({failed});
        QVERIFY(memory.has(failed));
    }

    void theTilesKeptInMemoryAreBounded()
    {
        VirtualClock clock;
        ScriptedTiles tiles;
        // Room for 20 tiles, more than the 12 in sight, so making room never has to cost a tile
        // that is being shown.
        MapTileMemory memory(tiles, clock, {.capacityBytes = 20 * tileBytes});
        // A long pan eastward, twelve tiles in sight at a time.
        for (int column = 0; column < 200; ++column) {
            QList<MapTileId> shown;
            for (int x = column; x < column + 4; ++x) {
                for (int y = 0; y < 3; ++y)
                    shown.append({14, x, y});
            }
            memory.show(shown);
            for (const MapTileId &id : std::as_const(shown))
                QVERIFY(!memory.image(id).isNull());
            QVERIFY(memory.keptBytes() <= 20 * tileBytes);
        }
        QCOMPARE(memory.keptCount(), 20);
        // The tiles left behind went first.
        QVERIFY(!memory.has({14, 0, 0}));
        QVERIFY(memory.has({14, 199, 0}));
        // The views cover columns 0 to 202, three tiles each, 609 in all. An exact match means
        // that no tile was asked for twice, although neighbouring views share nine tiles.
        QCOMPARE(tiles.asked.size(), 203 * 3);
    }

    void markersOverlappingAtALowZoomAreDrawnAsOneCluster()
    {
        VirtualClock clock;
        MapMarkerLayer layer(clock);
        layer.setZoom(11);
        const GeoPoint near = eastOf(port, 40, 11);
        const GeoPoint far = eastOf(port, 400, 11);
        layer.setMarkers({pinAt(u"a"_s, port), pinAt(u"b"_s, near), pinAt(u"c"_s, far),
                          driverAt(u"d"_s, shifted(port, {20, 45}, 11))});
        QCOMPARE(layer.drawn().size(), 3);
        QCOMPARE(layer.drawn().at(0).members, (QList<int>{0, 1}));
        QVERIFY(layer.drawn().at(0).isCluster());
        QCOMPARE(layer.drawn().at(1).members, QList<int>{2});
        QCOMPARE(layer.drawn().at(2).members, QList<int>{3}); // the fleet is another layer

        QSignalSpy clusters(&layer, &MapMarkerLayer::clusterClicked);
        const QPointF middle = layer.drawn().first().point;
        layer.press({10, 10}, middle);
        // The pointer slipped by 1 px between press and release, which still counts as a click.
        layer.release({11, 10});
        QCOMPARE(clusters.count(), 1);
        const GeoPoint clicked = clusters.first().first().value<GeoPoint>();
        // World x grows linearly with longitude, so the mean of the two pins' pixels is also the
        // mean of their longitudes.
        QVERIFY(std::abs(clicked.lng - (port.lng + near.lng) / 2) < 1e-6);

        // Deep enough, every marker is drawn; a selected pin is never gathered.
        layer.setZoom(16);
        QCOMPARE(layer.drawn().size(), 4);
        layer.setZoom(11);
        layer.setMarkers({pinAt(u"a"_s, port, true), pinAt(u"b"_s, near)});
        QCOMPARE(layer.drawn().size(), 2);
    }

    // Pointer places are given in world pixels at the layer's zoom. The first argument of press,
    // and those of move and release, are separate coordinates that tell a tap from a drag.
    void aDriversMarkerOpensUnderThePointerAndATapFlipsIt()
    {
        VirtualClock clock;
        MapMarkerLayer layer(clock);
        layer.setZoom(16);
        layer.setMarkers({pinAt(u"p"_s, eastOf(port, 400, 16)), driverAt(u"d"_s, port)});
        const QPointF at = MapProjection::worldPixel(port, 16);
        const QPointF away = at + QPointF(0, 200);
        QSignalSpy changed(&layer, &MapMarkerLayer::changed);

        layer.hover(at + QPointF(70, 20));
        QVERIFY(layer.isOpen(u"d"_s));
        QVERIFY(layer.drawn().last().open);
        // Open, the marker covers its card above: the pointer on the card keeps it open.
        const QRectF card = MapMarkerLayer::cardBoxOf(layer.markers().last()).translated(at);
        QCOMPARE(card.width(), 260.0);
        layer.hover(card.center());
        QVERIFY(layer.isOpen(u"d"_s));
        layer.hover(away);
        QVERIFY(!layer.isOpen(u"d"_s));
        // One change for opening and one for closing; moving from the marker onto its card adds
        // none.
        QCOMPARE(changed.count(), 2);

        // A tap (no hover on a touch screen) opens it and the next one closes it.
        layer.press({100, 100}, at);
        layer.release({101, 101});
        QVERIFY(layer.isOpen(u"d"_s));
        layer.setMarkers(layer.markers()); // a refresh keeps it open
        QVERIFY(layer.isOpen(u"d"_s));
        layer.press({100, 100}, at);
        layer.release({100, 100});
        QVERIFY(!layer.isOpen(u"d"_s));
        // A drag is not a tap.
        layer.press({100, 100}, at);
        layer.move({140, 100});
        // Released where it was pressed, yet still a drag: the 40 px excursion in between is
        // remembered.
        layer.release({100, 100});
        QVERIFY(!layer.isOpen(u"d"_s));
    }

    void aClickSelectsAPinAndALongPressAsksForANewOne()
    {
        VirtualClock clock;
        MapMarkerLayer layer(clock);
        layer.setZoom(16);
        layer.setMarkers({pinAt(u"p"_s, port)});
        QSignalSpy pins(&layer, &MapMarkerLayer::pinClicked);
        QSignalSpy longPresses(&layer, &MapMarkerLayer::longPressed);
        const QPointF at = MapProjection::worldPixel(port, 16);
        layer.press({50, 50}, at);
        // One millisecond short of a long press, so the release still clicks the pin.
        clock.advance(MapMarkerLayer::longPressTime - 1ms);
        layer.release({50, 50});
        QCOMPARE(pins.count(), 1);
        QCOMPARE(pins.first().first().toString(), u"p"_s);

        const QPointF empty = at + QPointF(300, 120);
        layer.press({350, 170}, empty);
        clock.advance(MapMarkerLayer::longPressTime);
        // The long press is reported while the pointer is still down, as soon as the time is
        // reached, without waiting for the release.
        QCOMPARE(longPresses.count(), 1);
        const GeoPoint pressed = longPresses.first().first().value<GeoPoint>();
        const GeoPoint expected = MapProjection::position(empty, 16);
        QVERIFY(std::abs(pressed.lat - expected.lat) < 1e-9);
        QVERIFY(std::abs(pressed.lng - expected.lng) < 1e-9);
        layer.release({350, 170});
        QCOMPARE(pins.count(), 1); // a long press is not also a click

        // A press that moves is a drag: no long press.
        layer.press({50, 50}, at);
        layer.move({50, 60});
        // Moving 10 px has already ruled out the long press, so holding on afterwards brings none,
        // and the release does not click the pin either.
        clock.advance(1s);
        layer.release({50, 60});
        QCOMPARE(longPresses.count(), 1);
        QCOMPARE(pins.count(), 1);
    }
};

// Starts a QCoreApplication, with no GUI application; QImage, unlike QPixmap, works without one.
// The moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestMapView)
#include "tst_map_view.moc"
