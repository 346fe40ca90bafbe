/*
 * Turns a MapAdminScene into what the map draws: marker specs, legend chips, a counts line, a
 * title and an opening view. Nothing is kept between calls, so a change of layer, filter or
 * selection shows only once the caller asks again. markers() decides which layers are drawn and
 * has one helper append each group, while startView() calls it to choose an opening point among
 * the markers really shown. Colours, texts and icon rows are chosen by switches whose remaining
 * cases break to the return that follows them.
 */
#include "map_admin_layers.h"

#include "core/l10n/s.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace MapAdminLayers {

namespace {

// The raw text, set once; both tooltips pass it through S::u each time they are built and end with
// it.
const QString staleNote
    = u"Останнє місце в додатку — якщо перевезли без відмітки, pin може бути старим"_s;

// Text of blanks alone counts as none, so a container number of two spaces adds no line. This only
// tests: the tooltips then show the value as stored, while hoverCard() trims it.
bool hasText(const QString &text)
{
    return !text.trimmed().isEmpty();
}

void addPinMarkers(const MapAdminScene &scene, QList<MapMarkerSpec> &out)
{
    for (const GateDefinition &pin : scene.gates) {
        // An empty optional equals no id, so with nothing selected no pin is emphasised. The
        // selected pin gets a larger box as well as the flag.
        const bool selected = scene.selectedGateId == pin.gateId;
        out.append({.kind = MapMarkerSpec::Kind::pin,
                    .point = {pin.lat, pin.lng},
                    .id = pin.gateId,
                    .colour = roleColour(pin.role),
                    .label = pinLabel(pin),
                    .tooltip = {},
                    .box = selected ? QSize(140, 64) : QSize(120, 56),
                    .emphasised = selected});
    }
}

// The filter switches off one half at a time: "chassis" skips the drivers, "trucks" skips the
// parked chassis, and "all" passes both tests. A driver pulling a chassis belongs to the first
// half, so the chassis filter hides him too.
void addFleetMarkers(const MapAdminScene &scene, QList<MapMarkerSpec> &out)
{
    if (scene.fleetFilter != FleetUnitFilter::chassis) {
        for (const LiveDriverStatus &driver : scene.drivers) {
            // The position comes as text; a row whose text gives no point has nowhere to be drawn
            // and is passed over, and the loop goes on with the next.
            const std::optional<GeoPoint> at = GeoPoint::fromText(driver.coordinates);
            if (!at)
                continue;
            const FleetMapUnitKind kind = driver.mapUnitKind();
            // Waiting takes over the marker's colour and sets the emphasis, but the tooltip's
            // first line and the icon row still follow the unit's kind.
            const bool waiting = driver.isAwaitingAssignment();
            // Either a chassis or a container is enough for the larger box.
            const bool coupled = driver.hasChassis() || driver.hasContainer();
            out.append({.kind = MapMarkerSpec::Kind::driver,
                        .point = *at,
                        .id = driver.driverId,
                        .colour = waiting ? waitingColour : unitColour(kind),
                        .label = driver.mapBadgeLabel(),
                        .tooltip = unitLabel(kind) + u'\n' + fleetTooltip(driver),
                        .box = coupled ? QSize(300, 190) : QSize(200, 110),
                        .emphasised = waiting,
                        .unitKind = kind,
                        .card = hoverCard(driver),
                        .iconsRow = iconsRow(kind)});
        }
    }
    if (scene.fleetFilter != FleetUnitFilter::trucks) {
        for (const LiveDriverStatus &parked : scene.parkedChassis) {
            const std::optional<GeoPoint> at = GeoPoint::fromText(parked.coordinates);
            if (!at)
                continue;
            // No truck is attached to a parked row, so only the two kinds without one can apply,
            // and the container decides between them.
            const FleetMapUnitKind kind = parked.hasContainer()
                ? FleetMapUnitKind::chassisWithContainer
                : FleetMapUnitKind::emptyChassis;
            // The card and the icon row are left at their empty defaults; only a driver's marker
            // carries them.
            out.append({.kind = MapMarkerSpec::Kind::parkedChassis,
                        .point = *at,
                        .id = parked.driverId,
                        .colour = unitColour(kind),
                        .label = parkedLabel(parked),
                        .tooltip = unitLabel(kind) + u'\n' + parkedTooltip(parked),
                        .box = QSize(200, 80),
                        .unitKind = kind});
        }
    }
}

void addJamMarkers(const MapAdminScene &scene, QList<MapMarkerSpec> &out)
{
    for (const TrafficJamAlert &jam : scene.trafficJams) {
        // Both coordinates at exactly zero are taken as no position. An alert at latitude 0 and
        // longitude 4.4 is still drawn.
        if (jam.lat == 0 && jam.lng == 0)
            continue;
        out.append({.kind = MapMarkerSpec::Kind::trafficJam,
                    .point = {jam.lat, jam.lng},
                    .id = jam.id,
                    .colour = jamFill,
                    .label = u"🚦 "_s + jam.locationName,
                    .tooltip = u"Затор: "_s + jam.locationName,
                    .box = QSize(140, 56)});
    }
}

QString layerText(MapLayerMode layer)
{
    switch (layer) {
    case MapLayerMode::fleet:
        return S::u(u"шар: флот"_s);
    case MapLayerMode::locations:
        return S::u(u"шар: локації"_s);
    case MapLayerMode::both:
        break;
    }
    return S::u(u"шар: флот+локації"_s);
}

// Empty on the locations layer, where no fleet marker is drawn for the filter to act on. A text
// that is given brings its own leading " · ", so countsLine() can append the result without
// testing it.
QString filterText(const MapAdminScene &scene)
{
    if (scene.layer == MapLayerMode::locations)
        return {};
    switch (scene.fleetFilter) {
    case FleetUnitFilter::trucks:
        return u" · "_s + S::u(u"фільтр: траки"_s);
    case FleetUnitFilter::chassis:
        return u" · "_s + S::u(u"фільтр: шасі"_s);
    case FleetUnitFilter::all:
        break;
    }
    return u" · "_s + S::u(u"фільтр: увесь флот"_s);
}

} // namespace

// The full unit takes the return after the switch. Without a default label a compiler can warn
// about a kind added to the enum but not handled here; such a kind would get the full unit's
// colour.
QColor unitColour(FleetMapUnitKind kind)
{
    switch (kind) {
    case FleetMapUnitKind::singleTruck:
        return QColor(0xFF, 0xC1, 0x07);
    case FleetMapUnitKind::emptyChassis:
        return QColor(0xFF, 0x98, 0x00);
    case FleetMapUnitKind::chassisWithContainer:
        return QColor(0xE9, 0x1E, 0x63);
    case FleetMapUnitKind::truckWithChassis:
        return QColor(0x8B, 0xC3, 0x4A);
    case FleetMapUnitKind::truckChassisContainer:
        break;
    }
    return QColor(0x00, 0xE5, 0xFF);
}

// The same text serves as the first line of a marker's tooltip, the title of the hover card and a
// legend chip, so a change here shows in all three.
QString unitLabel(FleetMapUnitKind kind)
{
    switch (kind) {
    case FleetMapUnitKind::singleTruck:
        return u"Сінгл трак"_s;
    case FleetMapUnitKind::emptyChassis:
        return u"Порожнє шасі"_s;
    case FleetMapUnitKind::chassisWithContainer:
        return u"Шасі + контейнер"_s;
    case FleetMapUnitKind::truckWithChassis:
        return u"Трак + шасі"_s;
    case FleetMapUnitKind::truckChassisContainer:
        break;
    }
    return u"Трак + шасі + контейнер"_s;
}

QColor roleColour(GateRole role)
{
    // The accent palette of the material design.
    switch (role) {
    case GateRole::entry:
        return QColor(0x69, 0xF0, 0xAE);
    case GateRole::exit:
        return QColor(0xFF, 0x52, 0x52);
    case GateRole::queue:
        return QColor(0xFF, 0xAB, 0x40);
    case GateRole::parking:
        return QColor(0x44, 0x8A, 0xFF);
    case GateRole::dock:
        return QColor(0xE0, 0x40, 0xFB);
    // These three roles share one colour, so on the map they can't be told apart by it.
    case GateRole::office:
    case GateRole::inspection:
    case GateRole::custom:
        break;
    }
    return QColor(0x18, 0xFF, 0xFF);
}

// The planner status and the closing note are there for each row; the other lines appear only when
// there is something to show. A row with no driver, truck, chassis, container or seal that is not
// waiting gives just those two lines. addFleetMarkers() puts the unit's label above the result.
QString fleetTooltip(const LiveDriverStatus &status)
{
    QStringList lines;
    if (status.isAwaitingAssignment())
        lines.append(u"⏳ "_s + S::u(u"Очікує завдання"_s));
    lines.append(status.plannerStatusLabel());
    if (const QString driver = status.plannerDriverLabel(); !driver.isEmpty())
        lines.append(S::u(u"Водій"_s) + u": "_s + driver);
    if (const QString truck = status.displayTruck(); !truck.isEmpty())
        lines.append(S::u(u"Трак"_s) + u": "_s + truck);
    if (status.hasChassis())
        lines.append(S::u(u"Шасі"_s) + u": "_s + status.displayChassis());
    if (hasText(status.rig.container.number))
        lines.append(S::u(u"Контейнер"_s) + u": "_s + status.rig.container.number);
    if (hasText(status.rig.seal.number))
        lines.append(S::u(u"Пломба"_s) + u": "_s + status.rig.seal.number);
    lines.append(S::u(staleNote));
    return lines.join(u'\n');
}

// The heading and the closing note are fixed; chassis and container come between them when known.
// Unlike fleetTooltip() it gives no driver or planner status.
QString parkedTooltip(const LiveDriverStatus &status)
{
    QStringList lines{S::u(u"Причіп (відчеплено)"_s)};
    if (const QString chassis = status.displayChassis(); !chassis.isEmpty())
        lines.append(chassis);
    if (hasText(status.rig.container.number))
        lines.append(S::u(u"Контейнер"_s) + u": "_s + status.rig.container.number);
    lines.append(S::u(staleNote));
    return lines.join(u'\n');
}

// With chassis "A1" and container "B2" the box reads "A1 · B2". A container without a chassis text
// gives only the general word; its number is then found in the tooltip.
QString parkedLabel(const LiveDriverStatus &status)
{
    const QString chassis = status.displayChassis();
    if (!chassis.isEmpty() && hasText(status.rig.container.number))
        return chassis + u" · "_s + status.rig.container.number;
    if (!chassis.isEmpty())
        return chassis;
    return S::u(u"Причіп"_s);
}

// A missing label and an empty one are treated alike. Name "Gate 1" with label "North" gives "Gate
// 1 · North".
QString pinLabel(const GateDefinition &pin)
{
    const QString label = pin.pointLabel.value_or(QString());
    return label.isEmpty() ? pin.name : pin.name + u" · "_s + label;
}

// Follows the tooltip's choice of facts but as separate lines, without the planner status or the
// closing note. The number of lines sets the card's height in MapMarkerLayer::cardBoxOf().
MapHoverCard hoverCard(const LiveDriverStatus &status)
{
    const FleetMapUnitKind kind = status.mapUnitKind();
    const bool waiting = status.isAwaitingAssignment();
    MapHoverCard card{unitLabel(kind), waiting ? waitingColour : unitColour(kind), {}};
    // Labels go through S::u here, so callers pass them raw. Values are taken as given, which is
    // why the waiting text below is passed through S::u by its caller.
    const auto add = [&card](MapGlyph glyph, const QString &label, const QString &value) {
        card.lines.append({glyph, S::u(label), value});
    };
    if (waiting)
        add(MapGlyph::hourglass, u"Статус"_s, S::u(u"Очікує завдання"_s));
    if (const QString truck = status.displayTruck(); !truck.isEmpty())
        add(MapGlyph::truck, u"Трак"_s, truck);
    if (status.hasChassis())
        add(MapGlyph::trailerHitch, u"Шасі"_s, status.displayChassis());
    // Trimmed and put in upper case for the card: " abc1 " reads "ABC1" here, while the tooltip
    // keeps the stored form.
    if (hasText(status.rig.container.number))
        add(MapGlyph::containerBox, u"Контейнер"_s,
            status.rig.container.number.trimmed().toUpper());
    if (hasText(status.rig.seal.number))
        add(MapGlyph::lock, u"Пломба"_s, status.rig.seal.number.trimmed());
    if (const QString driver = status.plannerDriverLabel(); !driver.isEmpty())
        add(MapGlyph::person, u"Водій"_s, driver);
    return card;
}

// A link stands between neighbouring parts, so two parts give three glyphs and three parts give
// five.
QList<MapGlyph> iconsRow(FleetMapUnitKind kind)
{
    using enum MapGlyph;
    switch (kind) {
    case FleetMapUnitKind::singleTruck:
        return {truck};
    case FleetMapUnitKind::emptyChassis:
        return {trailerHitch};
    case FleetMapUnitKind::chassisWithContainer:
        return {trailerHitch, link, containerBox};
    case FleetMapUnitKind::truckWithChassis:
        return {truck, link, trailerHitch};
    case FleetMapUnitKind::truckChassisContainer:
        break;
    }
    return {truck, link, trailerHitch, link, containerBox};
}

// The order of the calls is the stacking order: pins lowest, then the fleet, then jams on top.
// "both" passes the two layer tests, and jams are added whatever the layer.
QList<MapMarkerSpec> markers(const MapAdminScene &scene)
{
    QList<MapMarkerSpec> out;
    // An upper bound: the layer, the filter and rows without a position can leave fewer markers.
    out.reserve(scene.gates.size() + scene.drivers.size() + scene.parkedChassis.size()
                + scene.trafficJams.size());
    if (scene.layer != MapLayerMode::fleet)
        addPinMarkers(scene, out);
    if (scene.layer != MapLayerMode::locations)
        addFleetMarkers(scene, out);
    addJamMarkers(scene, out);
    return out;
}

QList<MapLegendChip> legend()
{
    // The waiting chip comes first and alone has its flag set, since waiting overrides the colour
    // of whichever kind a driver's unit is.
    QList<MapLegendChip> chips{{waitingColour, S::u(u"Очікує завдання"_s), true}};
    for (const FleetMapUnitKind kind :
         {FleetMapUnitKind::singleTruck, FleetMapUnitKind::emptyChassis,
          FleetMapUnitKind::chassisWithContainer, FleetMapUnitKind::truckWithChassis,
          FleetMapUnitKind::truckChassisContainer})
        chips.append({unitColour(kind), unitLabel(kind), false});
    return chips;
}

QString countsLine(const MapAdminScene &scene, bool placementMode)
{
    const QString placement = placementMode ? S::u(u"ПКМ або довгий тап = точка; ◎ = центр карти"_s)
                                            : S::u(u"режим постановки вимкнено (іконка 📍+)"_s);
    // The numbers are the sizes of the loaded lists, not of what is drawn: with five drivers
    // loaded and the chassis filter on, the line still says five.
    return u"Водіїв: "_s + QString::number(scene.drivers.size()) + u" · причепів: "_s
        + QString::number(scene.parkedChassis.size()) + u" · точок: "_s
        + QString::number(scene.gates.size()) + u" · "_s + layerText(scene.layer)
        + filterText(scene) + u" · "_s + placement;
}

QString title(bool driverMode)
{
    return driverMode ? S::u(u"🗺️ Мапа"_s)
                      : S::u(u"🗺️ Карта · флот і точки"_s);
}

// Searches the markers as drawn, so a pin hidden by the fleet layer can't decide where the map
// opens. A pin wins over a fleet marker; a jam is never used, so a scene showing only jams opens
// at the default centre and zoom 10.
StartView startView(const MapAdminScene &scene)
{
    const QList<MapMarkerSpec> shown = markers(scene);
    const auto firstOf = [&shown](auto isWanted) -> std::optional<GeoPoint> {
        const auto found = std::ranges::find_if(shown, isWanted);
        return found == shown.end() ? std::nullopt : std::optional(found->point);
    };
    std::optional<GeoPoint> first
        = firstOf([](const MapMarkerSpec &m) { return m.kind == MapMarkerSpec::Kind::pin; });
    if (!first)
        first = firstOf([](const MapMarkerSpec &m) {
            return m.kind == MapMarkerSpec::Kind::driver
                || m.kind == MapMarkerSpec::Kind::parkedChassis;
        });
    return first ? StartView{*first, 11} : StartView{};
}

} // namespace MapAdminLayers
