/*
 * Drives a MapAdminScreen with synthetic wheel, mouse and key events and reads the outcome back
 * from its map, marker layer, controller and backend. The backend is filled first, by init() or by
 * the test itself, and then showMap() builds the screen, hands it to a ScreenHarness and waits
 * until loading ends. Retries and long presses run on the harness's virtual clock and are set off
 * by advancing it, while HTTP tiles arrive through the real event loop and have to be polled for.
 * After each test cleanup() drops the screen, before the next init() replaces the backend.
 */
#include "core/l10n/locale_service.h"
#include "core/map/map_tile_memory.h"
#include "core/places/location_alias_registry.h"
#include "core/platform/drawn_map_tile_source.h"
#include "core/platform/http_map_tile_source.h"
#include "core/positioning/geocoding_service.h"
#include "map_admin_backend.h"
#include "memory_preference_store.h"
#include "screen_harness.h"
#include "screens/planning/map_admin_screen.h"
#include "screens/planning/map_pin_dialog.h"
#include "screens/widgets/tile_map_view.h"
#include "scripted_http_server.h"
#include "widget_input.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// One string serves as id, name and location, so pins made here differ only by that string and
// their position.
GateDefinition pinAt(const QString &gateId, GeoPoint point)
{
    GateDefinition pin;
    pin.gateId = gateId;
    pin.name = gateId;
    pin.locationId = gateId;
    pin.role = GateRole::entry;
    pin.lat = point.lat;
    pin.lng = point.lng;
    return pin;
}

// The position travels as text, latitude first, with six decimals: 51.93 and 4.10 become
// "51.930000, 4.100000".
LiveDriverStatus driverAt(const QString &driverId, GeoPoint point)
{
    LiveDriverStatus row;
    row.driverId = driverId;
    row.companyId = u"acme"_s;
    row.driverName = u"Taras"_s;
    row.rig.truck.plate = u"AB-12-CD"_s;
    row.tripState = TripState::coupled;
    row.coordinates = u"%1, %2"_s.arg(point.lat, 0, 'f', 6).arg(point.lng, 0, 'f', 6);
    row.updatedAt = QDateTime(QDate(2026, 1, 5), QTime(7, 0));
    return row;
}

// The angle is in Qt's eighths of a degree, so 120 is one notch of a common mouse wheel and a
// positive value zooms in. sendEvent() delivers at once, so the zoom can be checked on the next
// line.
void turnWheel(TileMapView *map, QPointF at, int angle)
{
    QWheelEvent wheel(at, map->mapToGlobal(at), {}, {0, angle}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(map, &wheel);
}

// The pointer moved over the map without a button held.
void hover(TileMapView *map, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, map->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // Delivered straight to the map, so its handler has run when hover() returns and the real
    // cursor does not matter.
    QCoreApplication::sendEvent(map, &move);
}

// Encodes one plain tile in memory. The buffer writes into bytes, which is declared first so that
// it outlives the buffer.
QByteArray pngTile()
{
    QImage image(MapTileSource::tileSize, MapTileSource::tileSize, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The first default pin lies here, and most tests centre the map on it.
const GeoPoint port{51.95, 4.06};

} // namespace

// The map administration under the user's hands: zooming by the wheel, double clicks, keys and
// buttons around the pointer, the view kept after a pin is saved, tiles asked for again after a
// failure, a driver's card under the pointer, a long press for a new pin and the clusters of a
// low zoom.
class TestMapAdminScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScreenHarness> m_harness;
    // Renewed by init() for each test, when cleanup() has already let go of the screen that worked
    // with the old one.
    std::unique_ptr<MapAdminBackend> m_backend;
    // The order of these members matters: the network manager must exist before the geocoding
    // service built on it, and the preferences before the aliases and the locale. They are made
    // once for the whole run, not per test.
    QNetworkAccessManager m_network;
    GeocodingService m_geocoding{m_network, QUrl()};
    MemoryPreferenceStore m_preferences;
    LocationAliasRegistry m_aliases{m_preferences};
    LocaleService m_locale{m_preferences};
    DrawnMapTileSource m_drawnTiles;
    // Points into m_harness, which owns the screen. It is usable only between showMap() and
    // cleanup().
    MapAdminScreen *m_screen = nullptr;

    // Shows the screen over whatever m_backend holds at this moment, so a test changes gates or
    // statuses before calling it. The tile source is the caller's and has to outlive the screen.
    void showMap(MapTileSource &tiles)
    {
        const MapAdminOpening opening{.companyId = u"acme"_s, .userPhone = u"31600000001"_s};
        m_harness = std::make_unique<ScreenHarness>();
        VirtualClock &clock = m_harness->clock();
        auto screen = std::make_unique<MapAdminScreen>(
            opening,
            MapAdminScreen::Services{{*m_backend, m_geocoding, m_aliases, clock},
                                     {{*m_backend, m_locale}, clock},
                                     tiles});
        screen->resize(1200, 800);
        QVERIFY(m_harness->show(std::move(screen)));
        // Ownership has moved to the harness, so the screen is fetched back from there; the cast
        // holds because it is the one just shown.
        m_screen = static_cast<MapAdminScreen *>(m_harness->screen());
        // The cluster test needs gates on the map and the card test needs a driver, so one mode
        // serves both.
        m_screen->controller().setLayerMode(MapLayerMode::both);
        m_screen->controller().setShowPointsTable(false);
        QTRY_VERIFY(!m_screen->controller().loading());
    }

    [[nodiscard]] TileMapView *map() const { return m_screen->map(); }

private Q_SLOTS:
    void init()
    {
        m_backend = std::make_unique<MapAdminBackend>();
        m_backend->gates = {pinAt(u"delta"_s, port), pinAt(u"maas"_s, {51.90, 4.16})};
    }

    void cleanup()
    {
        // Cleared before the harness deletes the screen, so no dangling pointer is left. Calling
        // cleanup() a second time does no harm, since resetting an empty unique_ptr does nothing.
        m_screen = nullptr;
        m_harness.reset();
    }

    // Walks one map through a chain of zooms in which each expected level builds on the one
    // before, so steps cannot be reordered or dropped without recounting those after them.
    void theWheelADoubleClickTheKeysAndTheButtonsZoom()
    {
        showMap(m_drawnTiles);
        map()->setView(port, 12);
        const QPointF pointer(150, 120);
        const GeoPoint under = map()->positionAt(pointer);
        // The place first found under the pointer is projected again at the present zoom and must
        // land within a pixel of it.
        const auto stillUnder
            = [&] { return (map()->pointAt(under) - pointer).manhattanLength() < 1; };

        turnWheel(map(), pointer, 120);
        QCOMPARE(map()->zoom(), 13);
        QVERIFY(stillUnder());
        turnWheel(map(), pointer, 60); // half a notch waits for the other half
        QCOMPARE(map()->zoom(), 13);
        // 60 and 60 add up to the 120 of a full notch, so the level moves from 13 to 14.
        turnWheel(map(), pointer, 60);
        QCOMPARE(map()->zoom(), 14);
        // Three notches in a single event take the zoom down three levels, from 14 to 11.
        turnWheel(map(), pointer, -360);
        QCOMPARE(map()->zoom(), 11);
        QVERIFY(stillUnder());
        QTest::mouseDClick(map(), Qt::LeftButton, {}, pointer.toPoint());
        QCOMPARE(map()->zoom(), 12);
        QVERIFY(stillUnder());

        // Taken only now, because zooming around the pointer has moved the centre.
        const GeoPoint centre = map()->centre();
        map()->setFocus();
        // Starts from 12 and goes 13, 14, 13, 12, so each key undoes or repeats a step of another.
        for (const auto &[key, zoom] : {std::pair{Qt::Key_Plus, 13},
                                        {Qt::Key_PageUp, 14},
                                        {Qt::Key_Minus, 13},
                                        {Qt::Key_PageDown, 12}}) {
            QTest::keyClick(map(), key);
            QCOMPARE(map()->zoom(), zoom);
        }
        auto *zoomIn = map()->findChild<QToolButton *>(u"mapZoomIn"_s);
        auto *zoomOut = map()->findChild<QToolButton *>(u"mapZoomOut"_s);
        QVERIFY(zoomIn && zoomIn->isVisible() && zoomOut && zoomOut->isVisible());
        QCOMPARE(zoomIn->toolTip(), u"Наблизити"_s);
        QTest::mouseClick(zoomIn, Qt::LeftButton);
        QCOMPARE(map()->zoom(), 13);
        QTest::mouseClick(zoomOut, Qt::LeftButton);
        QTest::mouseClick(zoomOut, Qt::LeftButton);
        QCOMPARE(map()->zoom(), 11);
        // Keys and buttons zoom around the middle.
        QVERIFY(std::abs(map()->centre().lat - centre.lat) < 1e-9);
        // The tolerance absorbs rounding in the projection; a billionth of a degree is about a
        // tenth of a millimetre on the ground.
        QVERIFY(std::abs(map()->centre().lng - centre.lng) < 1e-9);

        // As deep as the tiles go, and out to the whole world.
        map()->setView(port, 18);
        // Two notches from 18 would give 20, but the zoom stops at 19.
        turnWheel(map(), pointer, 240);
        QCOMPARE(map()->zoom(), 19);
        map()->setView(port, 2);
        // Two steps out from 2 would give 0, but the zoom stops at 1.
        QTest::keyClick(map(), Qt::Key_Minus);
        QTest::keyClick(map(), Qt::Key_Minus);
        QCOMPARE(map()->zoom(), 1);
    }

    // Saving a pin makes the screen load its points again, and that reload must not fit or centre
    // the map anew.
    void theViewStaysWhereItWasAfterAPinIsSaved()
    {
        showMap(m_drawnTiles);
        // Three notches away from the middle leave a view unlike the opening one, so a reset to
        // that one would be noticed.
        turnWheel(map(), QPointF(300, 200), 360);
        const int zoom = map()->zoom();
        const GeoPoint centre = map()->centre();

        QTest::mouseClick(map(), Qt::RightButton, {}, QPoint(320, 240));
        auto *dialog = openedDialog<MapPinDialog>(m_screen);
        QVERIFY(dialog);
        typeText(dialog->nameField(), u"Waal"_s);
        dialog->findChild<QPushButton *>(u"save"_s)->click();
        // The stored pin is awaited first; otherwise the next wait could pass before the save had
        // gone through.
        QTRY_COMPARE(m_backend->created.size(), 1);
        QTRY_VERIFY(!m_screen->controller().loading());

        QCOMPARE(map()->zoom(), zoom);
        QCOMPARE(map()->centre(), centre);
    }

    void aTileThatFailedIsAskedForAgain()
    {
        ScriptedHttpServer server;
        // The handler holds this flag by reference, so setting it later turns the running server
        // from 503 answers to real tiles.
        bool up = false;
        const QByteArray tile = pngTile();
        server.setHandler([&up, &tile](const RecordedRequest &) {
            ScriptedReply reply;
            reply.status = up ? 200 : 503;
            if (up) {
                reply.body = tile;
                reply.headers = {{"Content-Type", "image/png"}};
            }
            return reply;
        });
        // A new empty folder, so no tile can come from an earlier run's cache.
        QTemporaryDir cache;
        // A local of this test, destroyed on return and so before Qt Test would run cleanup() by
        // itself.
        HttpMapTileSource tiles(
            {.root = server.baseUrl(), .cacheFolder = cache.path(), .attribution = {}});
        showMap(tiles);
        // Both halves are needed: nothing pending could also mean that nothing was asked yet, and
        // one failure could leave other requests still running.
        QTRY_VERIFY(map()->pendingTiles() == 0 && tiles.counts().failed > 0);
        const QList<MapViewport::PlacedTile> shown = map()->viewport().tiles();
        QVERIFY(!shown.isEmpty());
        const int asked = int(server.requests().size());
        QCOMPARE(tiles.counts().fromServer, 0);

        // The network comes back: the blank places fill in after the wait.
        up = true;
        // Real time passes and events run, but the virtual clock stands still, so no retry may go
        // out even though the server is up again.
        QTest::qWait(50);
        QCOMPARE(int(server.requests().size()), asked);
        // The wait is read from the default setup, so the test follows that value if it changes.
        m_harness->clock().advance(MapTileMemory::Setup{}.firstRetry);
        QTRY_VERIFY(std::ranges::all_of(shown, [this](const MapViewport::PlacedTile &placed) {
            return map()->hasTile(placed.id);
        }));
        QVERIFY(int(server.requests().size()) > asked);
        // The screen goes before the tile source it draws from.
        cleanup();
    }

    // Checks the card twice over, by the layer's state and by the painted pixels, so a card that
    // is open but not drawn would fail too.
    void aDriversCardOpensUnderThePointerAndByATap()
    {
        const GeoPoint driver{51.93, 4.10};
        m_backend->statuses = {driverAt(u"31611122233"_s, driver)};
        showMap(m_drawnTiles);
        map()->setView(driver, 16);
        // A reference, so each later call sees the layer as it is after the latest event.
        const MapMarkerLayer &layer = m_screen->markerLayer();
        const QPoint on = map()->pointAt(driver).toPoint();
        const QPoint away = on + QPoint(0, 150);

        hover(map(), on);
        QVERIFY(layer.isOpen(u"31611122233"_s));
        // The open marker is expected last in the drawn list. Its members are indexes into
        // markers(), which is how the card is reached.
        const MapMarkerLayer::Drawn open = layer.drawn().last();
        QVERIFY(open.open);
        const MapMarkerSpec &marker = layer.markers().at(open.members.first());
        QCOMPARE(marker.card->lines.last(),
                 (MapCardLine{MapGlyph::person, u"Водій"_s, u"Taras"_s}));
        // The card box is relative to the marker's point, so adding that point's place on the map
        // gives the pixel to look at.
        const QPoint cardMiddle
            = (map()->pointAt(driver) + MapMarkerLayer::cardBoxOf(marker).center()).toPoint();
        const QRgb withCard = map()->grab().toImage().pixel(cardMiddle);

        hover(map(), away);
        QVERIFY(!layer.isOpen(u"31611122233"_s));
        QVERIFY(map()->grab().toImage().pixel(cardMiddle) != withCard);
        // A tap opens it without a hover (a touch screen), the next one closes it.
        QTest::mouseClick(map(), Qt::LeftButton, {}, on);
        QVERIFY(layer.isOpen(u"31611122233"_s));
        QTest::mouseClick(map(), Qt::LeftButton, {}, on);
        QVERIFY(!layer.isOpen(u"31611122233"_s));
    }

    void aLongPressOnTheMapAsksForANewPinThere()
    {
        showMap(m_drawnTiles);
        map()->setView(port, 15);
        QSignalSpy asked(&m_screen->controller(), &MapAdminController::newPinAsked);
        const QPoint spot(500, 420);
        const GeoPoint pressed = map()->positionAt(spot);
        QTest::mousePress(map(), Qt::LeftButton, {}, spot);
        // Advancing between press and release makes the press long without any real waiting.
        m_harness->clock().advance(MapMarkerLayer::longPressTime);
        QTest::mouseRelease(map(), Qt::LeftButton, {}, spot);
        QTRY_COMPARE(asked.count(), 1);
        const GeoPoint point = asked.first().first().value<GeoPoint>();
        // A ten-millionth of a degree is about a centimetre, so the pin is asked for at the
        // pressed spot itself.
        QVERIFY(std::abs(point.lat - pressed.lat) < 1e-7);
        QVERIFY(std::abs(point.lng - pressed.lng) < 1e-7);
        QVERIFY(openedDialog<MapPinDialog>(m_screen));
    }

    // With 256-pixel tiles these pins lie about 3 pixels apart at zoom 11. Each level doubles
    // that, so at 17 they are 64 times farther apart, well over 100 pixels, and are drawn singly.
    void overlappingPinsAreOneClusterAtALowZoom()
    {
        m_backend->gates = {pinAt(u"a"_s, port), pinAt(u"b"_s, {port.lat, port.lng + 0.002}),
                            pinAt(u"c"_s, {port.lat + 0.001, port.lng})};
        showMap(m_drawnTiles);
        map()->setView(port, 11);
        const MapMarkerLayer &layer = m_screen->markerLayer();
        QCOMPARE(layer.drawn().size(), 1);
        QCOMPARE(layer.drawn().first().members.size(), 3);

        // Three pixels off the pin still hits the cluster, and a click on it goes two levels in,
        // from 11 to 13.
        QTest::mouseClick(map(), Qt::LeftButton, {}, map()->pointAt(port).toPoint() + QPoint(3, 3));
        QCOMPARE(map()->zoom(), 13);
        map()->setView(port, 17);
        QCOMPARE(layer.drawn().size(), 3);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included below it.
QTEST_MAIN(TestMapAdminScreen)
#include "tst_map_admin_screen.moc"
