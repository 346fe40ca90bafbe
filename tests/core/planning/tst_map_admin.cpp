/*
 * Tests the controllers behind the administration map and the terminal instructions, with the
 * helpers that turn a scene into markers, cards, texts and table rows. A test fills
 * MapAdminBackend, starts a controller on it and compares the scene, the signals and what the
 * backend was asked to write. Loads run on start(), on refresh(), after a write and when the
 * virtual clock passes the refresh interval. The backend answers within the call, so results are
 * mostly checked right away. The helper classes are also tested without a controller, on scenes
 * built by hand.
 */
#include "core/l10n/locale_service.h"
#include "core/places/location_alias_registry.h"
#include "core/planning/map_admin_controller.h"
#include "core/planning/terminal_instructions_controller.h"
#include "core/positioning/geocoding_service.h"
#include "map_admin_backend.h"
#include "memory_preference_store.h"
#include "virtual_clock.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

#include <ctime>

// Values of these types travel in QVariant here, as columns read by QFETCH and as signal arguments
// read with value<>(). The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(MapLayerMode)
Q_DECLARE_METATYPE(FleetUnitFilter)
Q_DECLARE_METATYPE(MapCamera::Target)
Q_DECLARE_METATYPE(PlacesBackend::PinRemoval)
Q_DECLARE_METATYPE(PlacesBackend::PinUpdateOutcome)
Q_DECLARE_METATYPE(PinRemovalOutcome)
Q_DECLARE_METATYPE(PinWriteOutcome)
Q_DECLARE_METATYPE(GateDefinition)
Q_DECLARE_METATYPE(TerminalInstruction)
Q_DECLARE_METATYPE(MapHoverCard)
Q_DECLARE_METATYPE(QList<MapGlyph>)

using namespace Qt::StringLiterals;

namespace {

// Given to the backend as the failure of a read. Its text must not reach the user: the tests
// expect a fixed sentence in errorText(), not boom.
const ReadError refused{ReadFailure::refused, 500, u"boom"_s};

// The rig has a truck plate and nothing else, so the row is a single truck until a test adds a
// chassis or a container. The state is coupled unless a test asks for another.
LiveDriverStatus fleetRow(const QString &driverId, const QString &coordinates,
                          TripState state = TripState::coupled)
{
    LiveDriverStatus row;
    row.driverId = driverId;
    row.companyId = u"acme"_s;
    row.rig.truck.plate = u"AB-12-CD"_s;
    row.tripState = state;
    row.lastAction = TripAction::gateOut;
    row.coordinates = coordinates;
    row.updatedAt = QDateTime(QDate(2026, 1, 5), QTime(7, 0));
    return row;
}

// A chassis standing without a truck: the truck plate is cleared, and the id is pc: followed by
// the chassis plate, which is how the expected lists name it. An empty container number makes it
// an empty chassis.
LiveDriverStatus parkedRow(const QString &chassis, const QString &container,
                           const QString &coordinates)
{
    LiveDriverStatus row = fleetRow(u"pc:"_s + chassis, coordinates);
    row.rig.truck.plate.clear();
    row.rig.chassis.plate = chassis;
    row.rig.container.number = container;
    return row;
}

// Without a locationId the place of the pin is derived from its name, which several tests depend
// on. The default position is a real one, so the pin is drawn.
GateDefinition gate(const QString &gateId, const QString &name, GateRole role, double lat = 51.9,
                    double lng = 4.1, const QString &locationId = {})
{
    GateDefinition pin;
    pin.gateId = gateId;
    pin.name = name;
    pin.role = role;
    pin.lat = lat;
    pin.lng = lng;
    pin.locationId = locationId;
    return pin;
}

// Active unless a test says otherwise. The position has no default, because a jam at 0, 0 is
// expected to be left off the map.
TrafficJamAlert jam(const QString &id, double lat, double lng, bool active = true)
{
    return {.id = id,
            .locationId = {},
            .locationName = u"A15"_s,
            .lat = lat,
            .lng = lng,
            .expiresAt = {},
            .active = active};
}

// Keeps the order of the markers, so comparing the result checks the drawing order along with the
// choice of markers.
QStringList idsOf(const QList<MapMarkerSpec> &markers)
{
    QStringList ids;
    for (const MapMarkerSpec &marker : markers)
        ids.append(marker.id);
    return ids;
}

QStringList gateIdsOf(const QList<GateDefinition> &pins)
{
    QStringList ids;
    for (const GateDefinition &pin : pins)
        ids.append(pin.gateId);
    return ids;
}

} // namespace

// The map administration: coordinates, the driver filter, the camera fit, the layers, markers
// and legend, the points table, the pin writes (one pin at a time) and the instructions.
class TestMapAdmin : public QObject
{
    Q_OBJECT

    VirtualClock m_clock;
    // Members are built in the order of declaration. The geocoding service takes the network
    // manager, so it has to stay below it.
    QNetworkAccessManager m_network;
    GeocodingService m_geocoding{m_network, QUrl()};
    // Declared above m_aliases, which is built on it, so it is destroyed after the registry.
    // init() does not replace it: what a test writes here is still there for the next one.
    MemoryPreferenceStore m_preferences;
    std::unique_ptr<LocationAliasRegistry> m_aliases;
    std::unique_ptr<MapAdminBackend> m_backend;

    // Returns a controller whose first load is already done, so the backend must be filled before
    // the call. Signals sent by that load are missed by a spy attached afterwards; tests that
    // count them build the controller themselves and attach the spy before start().
    [[nodiscard]] std::unique_ptr<MapAdminController> started(const MapAdminOpening &opening
                                                              = {.companyId = u"acme"_s,
                                                                 .userPhone = u"31600000001"_s})
    {
        auto map = std::make_unique<MapAdminController>(
            opening, MapAdminController::Services{*m_backend, m_geocoding, *m_aliases, m_clock});
        map->start();
        return map;
    }

private Q_SLOTS:
    // Runs before each test function and before each row of a table, so lists and failures set on
    // the backend do not leak into the next run. m_clock is not reset, so a test may rely on how
    // far it advances the clock but not on the time it starts from.
    void init()
    {
        m_backend = std::make_unique<MapAdminBackend>();
        m_aliases = std::make_unique<LocationAliasRegistry>(m_preferences);
    }

    // Coordinates arrive as text. Text that does not give two numbers means no position, and so
    // does 0, 0, which would otherwise put a unit into the sea off Africa.
    void aRowWithoutAPositionGetsNoMarker_data()
    {
        QTest::addColumn<QString>("coordinates");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("a position") << u"51.95, 4.05"_s << true;
        QTest::newRow("zero and zero") << u"0, 0"_s << false;
        QTest::newRow("one number") << u"51.95"_s << false;
        QTest::newRow("not numbers") << u"north, 4.05"_s << false;
    }
    void aRowWithoutAPositionGetsNoMarker()
    {
        QFETCH(QString, coordinates);
        QFETCH(bool, drawn);
        // The same text goes to a driver and to a parked chassis, since they end up in separate
        // lists of the scene. With a position that makes one entry in each list and two points and
        // two markers in all.
        m_backend->statuses
            = {fleetRow(u"31611111111"_s, coordinates), parkedRow(u"OX-99"_s, {}, coordinates)};
        const auto map = started();
        QCOMPARE(map->scene().drivers.size(), drawn ? 1 : 0);
        QCOMPARE(map->scene().parkedChassis.size(), drawn ? 1 : 0);
        QCOMPARE(map->allPoints().size(), drawn ? 2 : 0);
        QCOMPARE(MapAdminLayers::markers(map->scene()).size(), drawn ? 2 : 0);
    }

    // The digits of the filter are compared with the end of the number, so a planner may leave out
    // the country prefix.
    void theDriverFilterMatchesTheEndOfANumber_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("kept");
        // A chassis plate without a digit passes every filter.
        const QStringList everyone{u"31612345678"_s, u"31699999999"_s, u"pc:OX-AB"_s};
        QTest::newRow("none") << QString() << everyone;
        // mid(1) takes off the leading 0: 612345678 is an ending of 31612345678, and 0612345678 is
        // not.
        QTest::newRow("without the country prefix")
            << u"0612345678"_s.mid(1) << QStringList{u"31612345678"_s, u"pc:OX-AB"_s};
        // Signs and blanks are ignored: the digits left over are 31612345678, the whole number.
        QTest::newRow("with + and blanks")
            << u"+31 6 1234 5678"_s << QStringList{u"31612345678"_s, u"pc:OX-AB"_s};
        QTest::newRow("another driver")
            << u"31699999999"_s << QStringList{u"31699999999"_s, u"pc:OX-AB"_s};
    }
    void theDriverFilterMatchesTheEndOfANumber()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, kept);
        m_backend->statuses = {fleetRow(u"31612345678"_s, u"51.9, 4.1"_s),
                               fleetRow(u"31699999999"_s, u"51.8, 4.2"_s),
                               parkedRow(u"OX-AB"_s, {}, u"51.7, 4.3"_s)};
        const auto map = started({.companyId = u"acme"_s, .driverPhoneFilter = filter});
        QStringList shown;
        // Drivers come before parked chassis here, and the expected lists are written in that
        // order.
        for (const auto *rows : {&map->scene().drivers, &map->scene().parkedChassis})
            for (const LiveDriverStatus &row : *rows)
                shown.append(row.driverId);
        QCOMPARE(shown, kept);
    }

    // A driver sees the pins together with the fleet but may not change them. The calls that ask
    // for, remove or add a pin are made on purpose and must have no effect, neither a signal nor a
    // write nor a switch to placement mode.
    void driverModeOpensOnBothLayersWithoutAdministration()
    {
        const GateDefinition pin = gate(u"g1"_s, u"Delta"_s, GateRole::entry);
        m_backend->gates.append(pin);
        const auto map = started({.companyId = u"acme"_s,
                                  .userPhone = u"31612345678"_s,
                                  .driverMode = true,
                                  .driverPhoneFilter = u"31612345678"_s});
        QCOMPARE(map->scene().layer, MapLayerMode::both);
        QVERIFY(!map->showPointsTable());
        QVERIFY(!map->placementMode());
        QSignalSpy asked(map.get(), &MapAdminController::newPinAsked);
        map->askNewPin({51.9, 4.1});
        map->removePin(pin);
        map->addPin({51.9, 4.1}, {.name = u"Delta"_s}, {});
        // The answer to askNewPin() can come through the event loop, as the next test shows.
        // Without a turn of the loop a count of zero would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(asked.count(), 0);
        QVERIFY(!map->placementMode());
        QVERIFY(m_backend->created.isEmpty());
        QVERIFY(m_backend->removed.isEmpty());
    }

    void aNewPinAskedForSwitchesPlacementOn()
    {
        const auto map = started();
        map->setPlacementMode(false);
        QSignalSpy asked(map.get(), &MapAdminController::newPinAsked);
        // Asking for a pin is allowed with placement off and turns it on. The signal may arrive
        // after the call has returned, hence the waiting comparison on the next line.
        map->askNewPin({51.9, 4.1});
        QTRY_COMPARE(asked.count(), 1);
        QVERIFY(map->placementMode());
        QCOMPARE(asked.first().at(1).toString(), QString());
    }

    void theCameraFitsWhatALoadTheUserSeesBrought_data()
    {
        QTest::addColumn<QList<GateDefinition>>("pins");
        QTest::addColumn<MapCamera::Target>("target");
        QTest::newRow("nothing") << QList<GateDefinition>() << MapCamera::Target(MapCamera::Stay{});
        QTest::newRow("one pin") << QList<GateDefinition>{gate(u"g1"_s, u"Delta"_s, GateRole::entry,
                                                               51.9, 4.1)}
                                 << MapCamera::Target(MapCamera::CentreOn{{51.9, 4.1}, 13});
        // The box is given as its lowest latitude and longitude, then its highest, whatever the
        // order of the pins. Here the first pin supplies the second corner.
        QTest::newRow("two pins") << QList<GateDefinition>{
            gate(u"g1"_s, u"Delta"_s, GateRole::entry, 51.9, 4.3),
            gate(u"g2"_s, u"Maas"_s, GateRole::exit, 51.8,
                 4.1)} << MapCamera::Target(MapCamera::FitBox{{51.8, 4.1}, {51.9, 4.3}});
    }
    void theCameraFitsWhatALoadTheUserSeesBrought()
    {
        QFETCH(QList<GateDefinition>, pins);
        QFETCH(MapCamera::Target, target);
        m_backend->gates = pins;
        // Built here and not by started(), because the fit asked for by the first load would be
        // over before a spy could be attached.
        auto map = std::make_unique<MapAdminController>(
            MapAdminOpening{.companyId = u"acme"_s},
            MapAdminController::Services{*m_backend, m_geocoding, *m_aliases, m_clock});
        QSignalSpy fits(map.get(), &MapAdminController::cameraFitRequested);
        map->start();
        // The request comes even when there is nothing to show; its target is then Stay, which
        // tells the view to leave the camera alone.
        QCOMPARE(fits.count(), 1);
        QCOMPARE(fits.first().first().value<MapCamera::Target>(), target);
        // A silent refresh never moves the camera.
        m_clock.advance(MapAdminController::refreshInterval);
        QCOMPARE(fits.count(), 1);
    }

    // A planner who zoomed in to put gates in a row keeps his view from one pin to the next.
    void theCameraStaysWhereTheUserHasItAfterAPinIsWritten()
    {
        m_backend->gates = {gate(u"g1"_s, u"Delta"_s, GateRole::entry, 51.9, 4.3),
                            gate(u"g2"_s, u"Maas"_s, GateRole::exit, 51.8, 4.1)};
        auto map = std::make_unique<MapAdminController>(
            MapAdminOpening{.companyId = u"acme"_s},
            MapAdminController::Services{*m_backend, m_geocoding, *m_aliases, m_clock});
        QSignalSpy fits(map.get(), &MapAdminController::cameraFitRequested);
        // Attached before start(), so the first load is counted too: at least one change there and
        // two for each of the three writes make the seven asked for below.
        QSignalSpy changes(map.get(), &MapAdminController::changed);
        map->start();
        QCOMPARE(fits.count(), 1);

        // The three kinds of write follow one another, each with its own reload. A fit after one
        // of them would raise the count above the single one of start().
        map->addPin({51.85, 4.2}, {.name = u"Waal"_s}, {});
        map->editPin(m_backend->gates.first(), {.name = u"Delta Nord"_s});
        map->removePin(m_backend->gates.last());
        QCOMPARE(m_backend->created.size(), 1);
        QCOMPARE(m_backend->updated.size(), 1);
        QCOMPARE(m_backend->removed.size(), 1);
        // Each write reloaded as the user sees (the progress, then the data), without a fit.
        QVERIFY(changes.count() >= 7);
        QVERIFY(!map->loading());
        QCOMPARE(fits.count(), 1);

        // A refresh the user asks for does fit the camera again, which shows that the writes above
        // are the exception and that the signal still works.
        map->refresh();
        QCOMPARE(fits.count(), 2);
    }

    void aDriversHoverCardListsWhatTheUnitHas_data()
    {
        QTest::addColumn<LiveDriverStatus>("row");
        QTest::addColumn<MapHoverCard>("card");
        QTest::addColumn<QList<MapGlyph>>("icons");
        using enum MapGlyph;
        // Waiting adds a status line at the top of the card and decides the colour: the card is
        // orange although the legend gives a truck with chassis and container 0x00E5FF. The title
        // still names the kind of unit.
        LiveDriverStatus waiting
            = fleetRow(u"31611122233"_s, u"51.9, 4.1"_s, TripState::awaitingTask);
        waiting.rig.chassis.plate = u"OX-2"_s;
        // Blanks around the numbers are cut off on the card. The container number is also put into
        // capitals, so mscu1234565 is shown as MSCU1234565.
        waiting.rig.container.number = u" mscu1234565 "_s;
        waiting.rig.seal.number = u" S-77 "_s;
        waiting.driverName = u"Taras"_s;
        QTest::newRow("waiting, truck, chassis, container and seal")
            << waiting
            << MapHoverCard{u"Трак + шасі + контейнер"_s,
                            QColor(0xFF, 0x6D, 0x00),
                            {{hourglass, u"Статус"_s, u"Очікує завдання"_s},
                             {truck, u"Трак"_s, u"AB-12-CD"_s},
                             {trailerHitch, u"Шасі"_s, u"OX-2"_s},
                             {containerBox, u"Контейнер"_s, u"MSCU1234565"_s},
                             {lock, u"Пломба"_s, u"S-77"_s},
                             {person, u"Водій"_s, u"Taras"_s}}}
            << QList<MapGlyph>{truck, link, trailerHitch, link, containerBox};
        // Without a name the driver is shown by his number with a + in front. Parts the unit does
        // not have get no line, so this card has two.
        LiveDriverStatus single = fleetRow(u"31611122233"_s, u"51.9, 4.1"_s);
        single.driverName.clear();
        QTest::newRow("a truck alone") << single
                                       << MapHoverCard{u"Сінгл трак"_s,
                                                       QColor(0xFF, 0xC1, 0x07),
                                                       {{truck, u"Трак"_s, u"AB-12-CD"_s},
                                                        {person, u"Водій"_s, u"+31611122233"_s}}}
                                       << QList<MapGlyph>{truck};
        LiveDriverStatus coupled = fleetRow(u"31611122233"_s, u"51.9, 4.1"_s);
        coupled.rig.chassis.plate = u"OX-3"_s;
        // A container number of blanks counts as no container. The unit stays a truck with a
        // chassis, in its title and colour as well as in its row of icons.
        coupled.rig.container.number = u"  "_s;
        QTest::newRow("a truck with an empty chassis")
            << coupled
            << MapHoverCard{u"Трак + шасі"_s,
                            QColor(0x8B, 0xC3, 0x4A),
                            {{truck, u"Трак"_s, u"AB-12-CD"_s},
                             {trailerHitch, u"Шасі"_s, u"OX-3"_s},
                             {person, u"Водій"_s, u"+31611122233"_s}}}
            << QList<MapGlyph>{truck, link, trailerHitch};
    }
    void aDriversHoverCardListsWhatTheUnitHas()
    {
        QFETCH(LiveDriverStatus, row);
        QFETCH(MapHoverCard, card);
        QFETCH(QList<MapGlyph>, icons);
        // Card and icons are first asked for directly and then read from the marker, so a marker
        // that showed something else than these two functions give would be noticed.
        QCOMPARE(MapAdminLayers::hoverCard(row), card);
        QCOMPARE(MapAdminLayers::iconsRow(row.mapUnitKind()), icons);
        const QList<MapMarkerSpec> markers = MapAdminLayers::markers({.drivers = {row}});
        QCOMPARE(markers.first().card, std::optional(card));
        QCOMPARE(markers.first().iconsRow, icons);
    }

    // Units without a truck start their row with the chassis. A link stands between two parts and
    // not at the ends, so two parts make three icons.
    void theRowOfIconsOfEachKind()
    {
        using enum MapGlyph;
        QCOMPARE(MapAdminLayers::iconsRow(FleetMapUnitKind::emptyChassis),
                 QList<MapGlyph>{trailerHitch});
        QCOMPARE(MapAdminLayers::iconsRow(FleetMapUnitKind::chassisWithContainer),
                 (QList<MapGlyph>{trailerHitch, link, containerBox}));
    }

    void theFitZoomKeepsTheBoxInsideTheMargins()
    {
        const MapCamera::FitBox box{{51.8, 4.0}, {52.0, 4.4}};
        // On a Web Mercator map with 256-pixel tiles the box is about 583 by 472 pixels at zoom
        // 11. At zoom 12 it is twice that and no longer fits into 800 by 600. The last two
        // arguments are the lowest and the highest zoom allowed.
        const int zoom = MapCamera::zoomFitting(box, 800, 600, 2, 18);
        QCOMPARE(zoom, 11);
        // The next zoom would not fit.
        QVERIFY(MapCamera::zoomFitting(box, 400, 300, 2, 18) < zoom);
        // The longitude is the plain mean of 4.0 and 4.4, compared with a tolerance because of
        // rounding. The latitude is only required to lie inside the box, since the middle of a
        // Mercator map is not exactly the mean of the two latitudes.
        const GeoPoint middle = MapCamera::centreOf(box);
        QVERIFY(std::abs(middle.lng - 4.2) < 1e-9);
        QVERIFY(middle.lat > 51.8 && middle.lat < 52.0);
    }

    // Goes through four loads in turn: a silent failure, a failure the user sees, a silent success
    // and a success the user sees. The pins follow the last load that worked; the error line
    // follows the last one the user asked for.
    void aFailedLoadKeepsWhatWasShown()
    {
        m_backend->gates = {gate(u"g1"_s, u"Delta"_s, GateRole::entry)};
        const auto map = started();
        QCOMPARE(map->scene().gates.size(), 1);

        m_backend->gateFailure = refused;
        // One interval on the virtual clock sets off the silent load at once, without waiting in
        // real time.
        m_clock.advance(MapAdminController::refreshInterval);
        QVERIFY(map->errorText().isEmpty()); // a silent load says nothing
        map->refresh();
        QCOMPARE(map->errorText(), u"Не вдалося завантажити карту"_s);
        QVERIFY(!map->loading());
        // The failed read must not empty the scene: the pin from the first load is still there.
        QCOMPARE(map->scene().gates.size(), 1);

        // A silent load that works leaves the line; only a load the user sees clears it.
        m_backend->gateFailure.reset();
        m_backend->gates.clear();
        m_clock.advance(MapAdminController::refreshInterval);
        QVERIFY(map->scene().gates.isEmpty());
        QVERIFY(!map->errorText().isEmpty());
        map->refresh();
        QVERIFY(map->errorText().isEmpty());
    }

    void failedHintsOrAlertsDoNotFailTheLoad()
    {
        m_backend->statuses = {fleetRow(u"31611111111"_s, u"51.9, 4.1"_s)};
        // The stops feed the awaiting hint alone. When they cannot be read, the driver is still
        // shown, the hint stays off and the user gets no error.
        m_backend->stopsFail = true;
        m_backend->jams = {jam(u"j1"_s, 51.9, 4.1), jam(u"j2"_s, 51.8, 4.0, false)};
        const auto map = started();
        QVERIFY(map->errorText().isEmpty());
        QCOMPARE(map->scene().drivers.size(), 1);
        QVERIFY(!map->scene().drivers.first().awaitingAssignmentHint);
        // An alert that is not active is not kept, whatever the backend returned.
        QCOMPARE(map->scene().trafficJams.size(), 1);
        QCOMPARE(map->scene().trafficJams.first().id, u"j1"_s);
    }

    // A reload brings the pins as the backend has them. A selection that pointed to a pin no
    // longer among them would leave the scene with an id nobody can find, so it is cleared.
    void aPinRemovedElsewhereIsDeselected()
    {
        m_backend->gates = {gate(u"g1"_s, u"Delta"_s, GateRole::entry),
                            gate(u"g2"_s, u"Maas"_s, GateRole::exit)};
        const auto map = started();
        QSignalSpy focus(map.get(), &MapAdminController::focusRequested);
        // Selects the pin and also asks the view to move there. The second argument of the signal
        // is the zoom, 16, closer than the 13 used when a load brings a single pin.
        map->focusPin(u"g2"_s);
        QCOMPARE(map->scene().selectedGateId, std::optional(u"g2"_s));
        QCOMPARE(focus.first().at(1).toInt(), 16);
        m_backend->gates.removeLast();
        m_clock.advance(MapAdminController::refreshInterval);
        QCOMPARE(map->scene().selectedGateId, std::nullopt);
    }

    void theLayersAndTheFilterPickTheMarkers_data()
    {
        QTest::addColumn<MapLayerMode>("layer");
        QTest::addColumn<FleetUnitFilter>("filter");
        QTest::addColumn<QStringList>("ids");
        // Stacked pins first, then the fleet, then the jams, in every layer.
        QTest::newRow("fleet, all") << MapLayerMode::fleet << FleetUnitFilter::all
                                    << QStringList{u"311"_s, u"312"_s, u"pc:OX-1"_s, u"j1"_s};
        // The filter for trucks takes away the parked chassis and keeps both drivers. The jam is
        // not part of the fleet, so no filter touches it.
        QTest::newRow("fleet, trucks") << MapLayerMode::fleet << FleetUnitFilter::trucks
                                       << QStringList{u"311"_s, u"312"_s, u"j1"_s};
        QTest::newRow("fleet, chassis: no driver, also none with a chassis")
            << MapLayerMode::fleet << FleetUnitFilter::chassis
            << QStringList{u"pc:OX-1"_s, u"j1"_s};
        QTest::newRow("locations")
            << MapLayerMode::locations << FleetUnitFilter::all << QStringList{u"g1"_s, u"j1"_s};
        // The filter works on the fleet part of the layer and leaves the pin in place, so g1 is
        // listed although the filter asks for chassis.
        QTest::newRow("both") << MapLayerMode::both << FleetUnitFilter::chassis
                              << QStringList{u"g1"_s, u"pc:OX-1"_s, u"j1"_s};
    }
    void theLayersAndTheFilterPickTheMarkers()
    {
        QFETCH(MapLayerMode, layer);
        QFETCH(FleetUnitFilter, filter);
        QFETCH(QStringList, ids);
        // A driver with a chassis of his own. Under the chassis filter he must be left out, so
        // having a chassis plate is not what the filter goes by.
        LiveDriverStatus coupled = fleetRow(u"312"_s, u"51.9, 4.2"_s);
        coupled.rig.chassis.plate = u"OX-2"_s;
        // This scene is made by hand and has not passed through a controller, so markers() itself
        // has to leave out the jam j0 at 0, 0.
        const MapAdminScene scene{.drivers = {fleetRow(u"311"_s, u"51.9, 4.1"_s), coupled},
                                  .parkedChassis = {parkedRow(u"OX-1"_s, {}, u"51.8, 4.1"_s)},
                                  .gates = {gate(u"g1"_s, u"Delta"_s, GateRole::entry)},
                                  .trafficJams = {jam(u"j0"_s, 0, 0), jam(u"j1"_s, 51.7, 4.0)},
                                  .layer = layer,
                                  .fleetFilter = filter};
        QCOMPARE(idsOf(MapAdminLayers::markers(scene)), ids);
    }

    void aMarkerLooksAsItsUnitIs_data()
    {
        QTest::addColumn<LiveDriverStatus>("row");
        QTest::addColumn<bool>("parked");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QSize>("box");
        // The waiting driver has a larger box than the single truck, 300 by 190 against 200 by
        // 110, and is drawn with emphasis.
        LiveDriverStatus waiting = fleetRow(u"311"_s, u"51.9, 4.1"_s, TripState::awaitingTask);
        waiting.rig.chassis.plate = u"OX-2"_s;
        // The expected label is taken from the row itself. What is checked is that the marker
        // passes it on unchanged, not how the text is put together.
        QTest::newRow("waiting driver with a chassis")
            << waiting << false << QColor(0xFF, 0x6D, 0x00) << waiting.mapBadgeLabel()
            << QSize(300, 190);
        const LiveDriverStatus single = fleetRow(u"311"_s, u"51.9, 4.1"_s);
        QTest::newRow("single truck") << single << false << QColor(0xFF, 0xC1, 0x07)
                                      << single.mapBadgeLabel() << QSize(200, 110);
        // A parked chassis is labelled with its plate and, if it carries a container, the
        // container number after a dot. The load changes the colour too, while the box stays at
        // 200 by 80.
        QTest::newRow("parked with a container")
            << parkedRow(u"OX-1"_s, u"MSKU1234565"_s, u"51.8, 4.1"_s) << true
            << QColor(0xE9, 0x1E, 0x63) << u"OX-1 · MSKU1234565"_s << QSize(200, 80);
        QTest::newRow("parked empty") << parkedRow(u"OX-1"_s, {}, u"51.8, 4.1"_s) << true
                                      << QColor(0xFF, 0x98, 0x00) << u"OX-1"_s << QSize(200, 80);
    }
    void aMarkerLooksAsItsUnitIs()
    {
        QFETCH(LiveDriverStatus, row);
        QFETCH(bool, parked);
        QFETCH(QColor, colour);
        QFETCH(QString, label);
        QFETCH(QSize, box);
        // The layer is left at its default, the fleet, in which both drivers and parked chassis
        // are drawn. The row goes into just one of the two lists, so exactly one marker must come
        // out.
        MapAdminScene scene;
        (parked ? scene.parkedChassis : scene.drivers) = {row};
        const QList<MapMarkerSpec> markers = MapAdminLayers::markers(scene);
        QCOMPARE(markers.size(), 1);
        QCOMPARE(markers.first().colour, colour);
        QCOMPARE(markers.first().label, label);
        QCOMPARE(markers.first().box, box);
        // Emphasis follows the waiting state of the row and nothing else in this table. For a
        // waiting row the tooltip must also carry the status on a line of its own.
        QCOMPARE(markers.first().emphasised, row.isAwaitingAssignment());
        if (row.isAwaitingAssignment())
            QVERIFY(markers.first().tooltip.contains(u"\n⏳ Очікує завдання\n"_s));
    }

    void theSelectedPinIsDrawnLarger()
    {
        MapAdminScene scene{.gates = {gate(u"g1"_s, u"Delta"_s, GateRole::exit),
                                      gate(u"g2"_s, u"Maas"_s, GateRole::dock)},
                            .layer = MapLayerMode::locations};
        scene.gates[1].pointLabel = u"блок 3"_s;
        // Selection is by gate id. The pin with this id gets the larger box, 140 by 64 in place of
        // 120 by 56, and the emphasis; g1 beside it shows the plain size.
        scene.selectedGateId = u"g2"_s;
        const QList<MapMarkerSpec> markers = MapAdminLayers::markers(scene);
        QCOMPARE(markers.at(0).box, QSize(120, 56));
        QCOMPARE(markers.at(0).colour, QColor(0xFF, 0x52, 0x52));
        QCOMPARE(markers.at(1).box, QSize(140, 64));
        // The point label is appended to the name after a dot. It tells apart pins that share the
        // name of a place.
        QCOMPARE(markers.at(1).label, u"Maas · блок 3"_s);
        QVERIFY(markers.at(1).emphasised);
    }

    void theLegendAndTheCountsLine()
    {
        // The chips are compared by position, so their order is fixed as well. The colours have to
        // agree with those of the markers: 0xFF6D00 for waiting is also what
        // aMarkerLooksAsItsUnitIs expects.
        const QList<MapLegendChip> legend = MapAdminLayers::legend();
        QCOMPARE(legend.size(), 6);
        QCOMPARE(legend.first(),
                 (MapLegendChip{QColor(0xFF, 0x6D, 0x00), u"Очікує завдання"_s, true}));
        QCOMPARE(legend.at(1).text, u"Сінгл трак"_s);
        QCOMPARE(legend.at(5),
                 (MapLegendChip{QColor(0x00, 0xE5, 0xFF), u"Трак + шасі + контейнер"_s, false}));

        MapAdminScene scene{.drivers = {fleetRow(u"311"_s, u"51.9, 4.1"_s)},
                            .gates = {gate(u"g1"_s, u"Delta"_s, GateRole::entry)},
                            .fleetFilter = FleetUnitFilter::trucks};
        // The counts are those of the scene, not of what is drawn: one point is counted although
        // the fleet layer hides the pins. The second argument is the placement mode and picks the
        // hint at the end of the line.
        QCOMPARE(MapAdminLayers::countsLine(scene, true),
                 u"Водіїв: 1 · причепів: 0 · точок: 1 · шар: флот · фільтр: траки · ПКМ або "
                 "довгий тап = точка; ◎ = центр карти"_s);
        // On the layer of locations the filter is left out of the line, although the scene still
        // has it set to trucks, since it has no effect there.
        scene.layer = MapLayerMode::locations;
        QCOMPARE(MapAdminLayers::countsLine(scene, false),
                 u"Водіїв: 1 · причепів: 0 · точок: 1 · шар: локації · режим постановки вимкнено "
                 "(іконка 📍+)"_s);
    }

    void theMapOpensOnItsFirstMarker()
    {
        MapAdminScene scene;
        // With no marker there is nothing to open on, and the default view is returned.
        QCOMPARE(MapAdminLayers::startView(scene), MapAdminLayers::StartView{});
        scene.drivers = {fleetRow(u"311"_s, u"51.5, 4.5"_s)};
        QCOMPARE(MapAdminLayers::startView(scene), (MapAdminLayers::StartView{{51.5, 4.5}, 11}));
        // The pin counts once the layer shows it. Pins come before the fleet in the drawing order,
        // so with both layers the view opens on the pin at 51.9, 4.1 and no longer on the driver
        // at 51.5, 4.5.
        scene.gates = {gate(u"g1"_s, u"Delta"_s, GateRole::entry, 51.9, 4.1)};
        scene.layer = MapLayerMode::both;
        QCOMPARE(MapAdminLayers::startView(scene), (MapAdminLayers::StartView{{51.9, 4.1}, 11}));
    }

    void thePointsTableSortsAndSearches_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("listed");
        // Names are compared without regard to case, so delta and Delta are equal and the role
        // word decides: custom, dock, entry, exit, office. The id a-office would come first in a
        // sort by id, and stands fifth here.
        QTest::newRow("all, equal names by role word")
            << QString() << QStringList{u"custom"_s, u"dock"_s,     u"entry"_s,
                                        u"exit"_s,   u"a-office"_s, u"z-maas"_s};
        // Blanks around the query and the case of its letters do not matter. The word is part of
        // the role titles shown to the user for entry and exit, so both pins are found.
        QTest::newRow("a translated role title")
            << u" ВОРОТА "_s << QStringList{u"entry"_s, u"exit"_s};
        // One of the pins also has entry as its gate id, so the empty result shows that gate ids
        // are not searched either.
        QTest::newRow("the role word is not searched") << u"entry"_s << QStringList();
        QTest::newRow("a label") << u"блок"_s << QStringList{u"dock"_s};
        QTest::newRow("a location id") << u"maas-vlakte"_s << QStringList{u"z-maas"_s};
    }
    void thePointsTableSortsAndSearches()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, listed);
        QList<GateDefinition> pins{
            gate(u"z-maas"_s, u"Maas"_s, GateRole::parking, 51.9, 4.1, u"maas-vlakte"_s),
            gate(u"exit"_s, u"delta"_s, GateRole::exit),
            gate(u"entry"_s, u"Delta"_s, GateRole::entry),
            gate(u"dock"_s, u"Delta"_s, GateRole::dock),
            gate(u"custom"_s, u"Delta"_s, GateRole::custom),
            gate(u"a-office"_s, u"Delta"_s, GateRole::office),
        };
        // Index 3 is the dock pin. The label begins with a capital while the query блок does not,
        // so this also checks the search without regard to case.
        pins[3].pointLabel = u"Блок 3"_s;
        QCOMPARE(gateIdsOf(MapAdminPoints::filtered(pins, query)), listed);
    }

    void placeNamesAndHints()
    {
        // A place without an id gets one from its name: cut off the blanks at the ends, small
        // letters, and a dash for the blank inside, so ELC 3 becomes elc-3.
        QCOMPARE(MapAdminPoints::locationIdOfName(u"  ELC 3 "_s), u"elc-3"_s);
        QCOMPARE(MapAdminPoints::locationIdOf(gate(u"g"_s, u"ELC 3"_s, GateRole::entry)),
                 u"elc-3"_s);
        // A location id of the pin wins over the one derived from the name and is only trimmed.
        // The result is elc3, not elc-3.
        QCOMPARE(MapAdminPoints::locationIdOf(
                     gate(u"g"_s, u"ELC 3"_s, GateRole::entry, 0, 0, u" elc3 "_s)),
                 u"elc3"_s);
        // The text for the backend has no blank after the comma and keeps the digits it was given,
        // without padding. The caption for the reader has five decimals: 4.05 is sent as 4.05 and
        // shown as 4.05000.
        QCOMPARE(MapAdminPoints::coordinatesText({51.9, 4.05}), u"51.9,4.05"_s);
        QCOMPARE(MapAdminPoints::coordinatesText({51.123456789, -0.1}), u"51.123456789,-0.1"_s);
        QCOMPARE(MapAdminPoints::pointCaption({51.9, 4.05}), u"51.90000, 4.05000"_s);
        // A place name is preferred over the address. Without one the address is used up to its
        // first comma, since town and country say little beside a pin; with neither the hint is
        // empty.
        QCOMPARE(MapAdminPoints::mapHintOf({u"Europaweg 1, Rotterdam, NL"_s, u" ECT Delta "_s}),
                 u"ECT Delta"_s);
        QCOMPARE(MapAdminPoints::mapHintOf({u" Europaweg 1 , Rotterdam, NL"_s, {}}),
                 u"Europaweg 1"_s);
        QCOMPARE(MapAdminPoints::mapHintOf({}), QString());
    }

    void addingAPinSendsItAndOffersInstructions()
    {
        const auto map = started();
        // Placement mode governs how the map asks for a pin. A pin handed to addPin() is stored
        // with the mode off as well.
        map->setPlacementMode(false);
        QSignalSpy added(map.get(), &MapAdminController::pinAdded);
        QSignalSpy offered(map.get(), &MapAdminController::instructionsOffered);
        map->addPin({51.9, 4.05},
                    {.name = u" ELC 3 "_s, .label = u" блок 3 "_s, .roleWord = u"dock"_s},
                    u"ECT Delta"_s);
        QCOMPARE(added.count(), 1);
        QCOMPARE(added.first().at(0).value<PinWriteOutcome>(), PinWriteOutcome::saved);
        QCOMPARE(m_backend->created.size(), 1);
        const PlacesBackend::NewTerminalPoint sent = m_backend->created.first();
        // The request is put together from three sources: the point and the trimmed texts of the
        // call, the place id derived from the name, and the company and phone the controller was
        // opened with.
        QCOMPARE(sent.coordinates, u"51.9,4.05"_s);
        QCOMPARE(sent.locationId, u"elc-3"_s);
        QCOMPARE(sent.terminalName, u"ELC 3"_s);
        QCOMPARE(sent.pointLabel, u"блок 3"_s);
        QCOMPARE(sent.gateRole, u"dock"_s);
        QCOMPARE(sent.companyId, u"acme"_s);
        QCOMPARE(sent.creatorPhone, u"31600000001"_s);
        // Neither of these two flags is among the values given to addPin(): the controller sets
        // them for a new pin by itself.
        QVERIFY(sent.allowReviveTombstone);
        QVERIFY(sent.forceNewBarrier);
        QCOMPARE(offered.count(), 1);
        // The instructions are offered under the same place id that was sent with the pin, so they
        // end up at the place just created.
        QCOMPARE(offered.first().at(0).toString(), u"elc-3"_s);
        // The map's own name for the spot, the third argument of addPin(), is remembered as an
        // alias of the new place.
        QVERIFY(m_aliases->aliasesFor(u"elc-3").contains(u"ECT Delta"_s));
    }

    void aPinWithoutANameOrRefusedIsNotSaved_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("stores");
        QTest::addColumn<PinWriteOutcome>("outcome");
        QTest::addColumn<int>("sent");
        // The backend would store here, and still nothing is sent: a blank name is stopped in the
        // controller. In the other row the request goes out once and comes back as failed.
        QTest::newRow("blank name") << u"  "_s << true << PinWriteOutcome::noName << 0;
        QTest::newRow("refused") << u"Delta"_s << false << PinWriteOutcome::failed << 1;
    }
    void aPinWithoutANameOrRefusedIsNotSaved()
    {
        QFETCH(QString, name);
        QFETCH(bool, stores);
        QFETCH(PinWriteOutcome, outcome);
        QFETCH(int, sent);
        // Adding and editing go through different calls of the backend, so both answers are set.
        // The test then expects the same outcome from the two.
        m_backend->createStores = stores;
        m_backend->updateOutcome = stores ? PlacesBackend::PinUpdateOutcome::saved
                                          : PlacesBackend::PinUpdateOutcome::notSaved;
        const auto map = started();
        QSignalSpy added(map.get(), &MapAdminController::pinAdded);
        QSignalSpy edited(map.get(), &MapAdminController::pinEdited);
        QSignalSpy offered(map.get(), &MapAdminController::instructionsOffered);
        map->addPin({51.9, 4.05}, {.name = name}, {});
        map->editPin(gate(u"g1"_s, u"Delta"_s, GateRole::entry), {.name = name});
        QCOMPARE(added.first().at(0).value<PinWriteOutcome>(), outcome);
        QCOMPARE(edited.first().at(0).value<PinWriteOutcome>(), outcome);
        QCOMPARE(m_backend->created.size(), sent);
        QCOMPARE(m_backend->updated.size(), sent);
        // Instructions belong to a saved pin, so neither a blank name nor a refusal may lead to
        // the offer.
        QCOMPARE(offered.count(), 0);
    }

    // An edit is one update of that pin where it stands: nothing is removed or added, and its
    // neighbour of the same place stays as it is.
    void anEditChangesThatPinAloneInPlace()
    {
        // The two pins share name, role and place and stand about 20 metres apart: 0.00018 degrees
        // of latitude at roughly 111 km a degree. Only the gate id tells them apart.
        m_backend->gates = {gate(u"g1"_s, u"Delta"_s, GateRole::entry, 51.9, 4.1, u"delta"_s),
                            gate(u"g2"_s, u"Delta"_s, GateRole::entry, 51.90018, 4.1, u"delta"_s)};
        const auto map = started();
        map->focusPin(u"g1"_s);
        QSignalSpy edited(map.get(), &MapAdminController::pinEdited);
        map->editPin(m_backend->gates.first(),
                     {.name = u" Delta Nord "_s, .label = u" блок 3 "_s, .roleWord = u"exit"_s});
        QCOMPARE(edited.first().at(0).value<PinWriteOutcome>(), PinWriteOutcome::saved);
        QVERIFY(m_backend->removed.isEmpty());
        QVERIFY(m_backend->created.isEmpty());
        QCOMPARE(m_backend->updated.size(), 1);
        const PlacesBackend::PinUpdate update = m_backend->updated.first();
        QCOMPARE(update.gateId, u"g1"_s);
        // The place id stays delta although the new name would give delta-nord. Deriving it again
        // would move the pin to another place and away from the instructions and firms kept there.
        QCOMPARE(update.locationId, u"delta"_s);
        QCOMPARE(update.name, u"Delta Nord"_s);
        QCOMPARE(update.pointLabel, u"блок 3"_s);
        QCOMPARE(update.gateRole, u"exit"_s);
        // A saved edit ends the selection made above; aRefusedEditKeepsThePin shows that a failed
        // one keeps it.
        QCOMPARE(map->scene().selectedGateId, std::nullopt);
    }

    // A save the backend refused, or that did not arrive, loses nothing and is not called a
    // success: the pin stays listed and selected, and nothing else is sent.
    void aRefusedEditKeepsThePin_data()
    {
        QTest::addColumn<PlacesBackend::PinUpdateOutcome>("answer");
        QTest::addColumn<PinWriteOutcome>("outcome");
        // The two failures stay apart up to the signal, so the user can be told whether the
        // backend said no or the save did not get through.
        QTest::newRow("another company's pin")
            << PlacesBackend::PinUpdateOutcome::refused << PinWriteOutcome::refused;
        QTest::newRow("no answer")
            << PlacesBackend::PinUpdateOutcome::notSaved << PinWriteOutcome::failed;
    }
    void aRefusedEditKeepsThePin()
    {
        QFETCH(PlacesBackend::PinUpdateOutcome, answer);
        QFETCH(PinWriteOutcome, outcome);
        m_backend->updateOutcome = answer;
        m_backend->gates = {gate(u"g1"_s, u"Delta"_s, GateRole::entry, 51.9, 4.1, u"delta"_s)};
        const auto map = started();
        // The selection has to exist before the edit, or the last check of this test could not
        // tell a kept selection from one never made.
        map->focusPin(u"g1"_s);
        QSignalSpy edited(map.get(), &MapAdminController::pinEdited);
        map->editPin(m_backend->gates.first(), {.name = u"Delta Nord"_s});
        QCOMPARE(edited.size(), 1);
        QCOMPARE(edited.first().at(0).value<PinWriteOutcome>(), outcome);
        QVERIFY(m_backend->removed.isEmpty());
        QVERIFY(m_backend->created.isEmpty());
        QCOMPARE(map->listedPins().size(), 1);
        QCOMPARE(map->scene().selectedGateId, std::optional<QString>(u"g1"_s));
    }

    void aRemovalSaysHowFarItWent_data()
    {
        QTest::addColumn<PlacesBackend::PinRemoval>("removal");
        QTest::addColumn<PinRemovalOutcome>("outcome");
        QTest::newRow("in the backend")
            << PlacesBackend::PinRemoval::removed << PinRemovalOutcome::removed;
        // A removal that reached this device alone has an outcome of its own, so it is not
        // reported as a full one.
        QTest::newRow("on this device only") << PlacesBackend::PinRemoval::removedOnDeviceOnly
                                             << PinRemovalOutcome::removedOnThisDevice;
        QTest::newRow("not at all")
            << PlacesBackend::PinRemoval::notRemoved << PinRemovalOutcome::failed;
    }
    void aRemovalSaysHowFarItWent()
    {
        QFETCH(PlacesBackend::PinRemoval, removal);
        QFETCH(PinRemovalOutcome, outcome);
        m_backend->removal = removal;
        m_backend->gates = {gate(u"g1"_s, u"Delta"_s, GateRole::entry)};
        const auto map = started();
        map->focusPin(u"g1"_s);
        QSignalSpy removed(map.get(), &MapAdminController::pinRemoved);
        map->removePin(m_backend->gates.first());
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().first().value<PinRemovalOutcome>(), outcome);
        QCOMPARE(m_backend->removed.size(), 1);
        // Gone covers the removal on this device as well: the pin can no longer be shown there, so
        // its selection is dropped. After a failure the selection stays.
        const bool gone = outcome != PinRemovalOutcome::failed;
        QCOMPARE(map->scene().selectedGateId.has_value(), !gone);
    }

    void aFirmGoesToThePinsPlace()
    {
        const auto map = started();
        QSignalSpy asked(map.get(), &MapAdminController::firmsAsked);
        QSignalSpy added(map.get(), &MapAdminController::firmAdded);
        // The pin has no location id, so the place is derived from its name, elc-3. The signal
        // carries that id along with the firms already known there.
        map->askFirm(gate(u"g1"_s, u"ELC 3"_s, GateRole::entry));
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(1).toString(), u"elc-3"_s);
        QCOMPARE(asked.first().at(2).value<QList<LocationFirm>>().first().firmName, u"Nippon"_s);
        // The blank name is answered with noName and is not sent, so the backend holds one entry
        // after two calls. Both calls get a signal, in the order they were made.
        map->addFirm(u"elc-3"_s, u"   "_s);
        map->addFirm(u"elc-3"_s, u" Kramer "_s);
        QCOMPARE(m_backend->firmsStored,
                 (QList<QStringList>{{u"acme"_s, u"31600000001"_s, u"Kramer"_s, u"elc-3"_s}}));
        QCOMPARE(added.at(0).first().value<PinWriteOutcome>(), PinWriteOutcome::noName);
        QCOMPARE(added.at(1).first().value<PinWriteOutcome>(), PinWriteOutcome::saved);
    }

    void instructionsAreReadUnderTheSlugOfTheNameWithoutAnId()
    {
        LocaleService locale(m_preferences);
        // Opened with a name and no id. The slug takes small letters, a dash for the blank and no
        // exclamation mark, and the same dp-world has to be used for reading and for adding, or a
        // new tip would not show up in the list.
        TerminalInstructionsController tips({.locationName = u"DP World!"_s}, {*m_backend, locale});
        m_backend->typeCode = u"parking"_s;
        tips.load();
        QCOMPARE(m_backend->tipReads, QStringList{u"dp-world"_s});
        QCOMPARE(tips.locationType(), LocationType::parking);
        QVERIFY(!tips.loading());

        tips.add(TerminalPhase::dock, u"  "_s);
        QVERIFY(m_backend->submitted.isEmpty());
        // Attached after the blank attempt, so the first signal it holds is the answer to the real
        // tip.
        QSignalSpy added(&tips, &TerminalInstructionsController::added);
        tips.add(TerminalPhase::dock, u" Dock 4 "_s);
        QCOMPARE(m_backend->submitted.size(), 1);
        QCOMPARE(m_backend->submitted.first().locationId, u"dp-world"_s);
        QCOMPARE(m_backend->submitted.first().phase, u"dock"_s);
        QCOMPARE(m_backend->submitted.first().text, u"Dock 4"_s);
        QCOMPARE(m_backend->submitted.first().sourceLang, locale.code());
        QCOMPARE(added.first().first().value<TerminalInstructionsController::AddOutcome>(),
                 TerminalInstructionsController::AddOutcome::added);
        QCOMPARE(m_backend->tipReads.size(), 2); // read again after the add

        // Two votes by one user both count; a failed one reads nothing again.
        tips.upvote(u"7"_s);
        // Each stored vote reads the tips again, so that the list shows the new count: two reads
        // before, four after both votes.
        tips.upvote(u"7"_s);
        QCOMPARE(m_backend->upvoted, (QStringList{u"7"_s, u"7"_s}));
        QCOMPARE(m_backend->tipReads.size(), 4);
        // From here the backend refuses writes. The vote fails, nothing has changed there, and the
        // number of reads stays at four.
        m_backend->writesStore = false;
        tips.upvote(u"7"_s);
        QCOMPARE(m_backend->tipReads.size(), 4);
    }

    void aFailedInstructionsLoadSaysSo()
    {
        LocaleService locale(m_preferences);
        TerminalInstructionsController tips({.locationId = u"delta"_s}, {*m_backend, locale});
        // Set before load(), which must then both show its fixed sentence and end the loading
        // state; otherwise the view would go on waiting.
        m_backend->tipFailure = refused;
        tips.load();
        QCOMPARE(tips.errorText(), u"Не вдалося завантажити інструкції."_s);
        QVERIFY(!tips.loading());
    }

    void theOriginalLineOfATip_data()
    {
        QTest::addColumn<TerminalInstruction>("tip");
        QTest::addColumn<QString>("line");
        // One tip is changed from row to row. The table stores a copy with each row, so later
        // changes do not reach the rows already added.
        TerminalInstruction tip;
        tip.text = u"Rijstrook 4"_s;
        tip.sourceLang = u"nl"_s;
        QTest::newRow("no translation") << tip << QString();
        tip.translatedText = u"Rijstrook 4"_s;
        // A translation equal to the text tells the reader nothing new, so there is no line with
        // the original, just as without a translation.
        QTest::newRow("a translation equal to the text") << tip << QString();
        tip.translatedText = u"Lane 4"_s;
        QTest::newRow("translated") << tip << u"Оригінал (Nederlands): Rijstrook 4"_s;
        tip.sourceLang = u"xx"_s;
        // A language code that is not known is named as English, so the line still has a language
        // in its brackets.
        QTest::newRow("an unknown language") << tip << u"Оригінал (English): Rijstrook 4"_s;
    }
    void theOriginalLineOfATip()
    {
        QFETCH(TerminalInstruction, tip);
        QFETCH(QString, line);
        QCOMPARE(TerminalInstructionsController::originalLine(tip), line);
        // Day and month are padded to two digits: 5 March gives 05.03.
        QCOMPARE(TerminalInstructionsController::dateText(QDateTime(QDate(2025, 3, 5), QTime())),
                 u"05.03.2025"_s);
    }

    // The backend keeps the time in UTC; the reader sees the day of his own clock.
    void aTipIsDatedByTheLocalDay()
    {
        const QByteArray zone = qgetenv("TZ");
        // In a TZ value of this form the sign is the reverse of the usual one: -2 means two hours
        // ahead of UTC. KYV is just a label, so no time zone database is needed. 23:30 UTC on 4
        // March is then 01:30 on 5 March.
        qputenv("TZ", "KYV-2");
        // Makes the C library take over the changed variable; without it the old zone could remain
        // in use. The same call is needed after the variable is put back.
        tzset();
        const QDateTime lateInUtc(QDate(2025, 3, 4), QTime(23, 30), Qt::UTC);
        // The text is kept and compared at the very end, once the zone is restored. A failing
        // QCOMPARE leaves the function at once and would otherwise leave the changed zone to the
        // tests that follow.
        const QString shown = TerminalInstructionsController::dateText(lateInUtc);
        // A null value means that TZ was not set at all, which differs from an empty one, so it is
        // removed again and not set to an empty text.
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
        tzset();
        QCOMPARE(shown, u"05.03.2025"_s);
    }
};

// QCoreApplication is enough: colours, sizes and markers are compared as plain values and nothing
// is drawn, so the tests run without a display.
QTEST_GUILESS_MAIN(TestMapAdmin)
#include "tst_map_admin.moc"
