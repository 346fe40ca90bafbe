/*
 * Turns the work screen's input and a reading of the gate actions controller into the texts, tones
 * and actions of the location hub. The constructor works out whatever needs the places or the
 * clock and keeps only the results, so a view holds no reference to either; the other methods
 * answer from the stored input and gate state. Nearly everything turns on isInside(), which is
 * true only when the last crossing was an entry. A pending tap or a suspected automatic exit then
 * overrides parts of the button, the hint and the tones.
 */
#include "location_hub_view.h"

#include "arrival_departure_options.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/places/gate_loader.h"
#include "core/places/planned_stop_utils.h"
#include "core/trips/route_progress_math.h"

using namespace Qt::StringLiterals;

namespace {

// How many planned stops the route line names.
constexpr qsizetype hubPreviewStops = 2;

QString hubArrivalLabel()
{
    return S::u(u"📥 ПРИБУВ"_s);
}

QString hubDepartureLabel()
{
    return S::u(u"📤 ВІДБУВ"_s);
}

// The tap in the device's own time zone, with seconds: a tap at 12:05:09 UTC reads 14:05:09 where
// the clock is two hours ahead.
QString pendingTapTime(const PendingGateTap &tap)
{
    return tap.at.toLocalTime().toString(u"HH:mm:ss"_s);
}

// The display name of a place, or the name itself trimmed when it has none.
QString hubDisplayName(const GateLoader &places, const QString &name)
{
    const QString display = places.displayLocationName(name);
    return display.isEmpty() ? name.trimmed() : display;
}

} // namespace

// Copies the controller's state, so a view built from it does not change when the controller moves
// on. A hidden hub never reports a suspected exit, whatever the controller highlights.
LocationHubGateState LocationHubGateState::of(GateActionsController &gates, bool visible)
{
    return {
        .actionsLocked = !gates.canAcceptUiAction(),
        .busy = gates.isBusy(),
        .gateAction = gates.lastDirection(),
        .locationName = gates.lastGateLocation(),
        .autoOutSuspect = visible && gates.highlightStatusCorrection(),
        .pendingTap = gates.pendingTap(),
    };
}

LocationHubView::LocationHubView(const LocationHubInput &input, const LocationHubGateState &gate,
                                 const GateLoader &places, const Clock &clock)
    : m_input(input)
    , m_gate(gate)
{
    // The heading comes first: buildStatusLine() reads m_headingName.
    m_headingName = findHeadingName(places);
    m_statusLine = buildStatusLine(places);
    m_routeLine = buildRouteLine(places, clock);
    // The strip gets every planned stop, inside a place too, where the route line is left out.
    for (const PlannedStop &stop : input.plannedStops)
        m_routeStops.append(RouteStripStop::fromPlannedStop(stop, places));
}

QString LocationHubView::findHeadingName(const GateLoader &places) const
{
    if (isInside() && !m_gate.locationName.isEmpty())
        return places.displayLocationName(m_gate.locationName);
    // A heading of blanks alone counts as none.
    const QString heading = m_input.headingName.trimmed();
    if (!heading.isEmpty())
        return hubDisplayName(places, heading);
    // Inside a place without a name the heading stays empty: the first planned stop is where the
    // truck goes next, not where it stands.
    if (isInside() || m_input.plannedStops.isEmpty())
        return {};
    return places.displayLocationName(m_input.plannedStops.constFirst().locationName);
}

// Tries the most telling line first: inside a named place, then on the way to one, then the place
// just left, then a general title. Inside without any name falls through to the last of them,
// because the direction is then not an exit.
QString LocationHubView::buildStatusLine(const GateLoader &places) const
{
    const S::Values name{{u"name"_s, m_headingName}};
    if (isInside() && !m_headingName.isEmpty()) {
        QString line = LocationTypes::emoji(m_input.currentType) + u' '
            + S::fmt(u"on_terminal_named"_s, name, u"На терміналі: {name}"_s);
        // The general phase adds nothing to the line; any other is appended after a dot.
        if (m_input.phase != TerminalPhase::general)
            line += S::fmt(u"phase_dot_suffix"_s,
                           {{u"phase"_s, TerminalPhases::localizedLabel(m_input.phase)}},
                           u" · {phase}"_s);
        return line;
    }
    if (!m_headingName.isEmpty())
        return LocationTypes::emoji(m_input.headingType) + u' '
            + S::fmt(u"en_route_named"_s, name, u"В дорозі → {name}"_s);
    // Before the first crossing there is no direction, which does not equal out, so the neutral
    // title is shown.
    const bool left = m_gate.gateAction == GateDirection::out;
    if (left && !m_gate.locationName.isEmpty())
        return S::fmt(u"left_location"_s,
                      {{u"name"_s, hubDisplayName(places, m_gate.locationName)}},
                      u"Виїхали: {name}"_s);
    return left ? S::u(u"🛣 В дорозі"_s) : S::u(u"🛣 Локація / маршрут"_s);
}

// No line at all while inside, but an empty route on the road still gives a text that invites the
// driver to choose a place.
std::optional<QString> LocationHubView::buildRouteLine(const GateLoader &places,
                                                       const Clock &clock) const
{
    if (isInside())
        return std::nullopt;
    const QList<PlannedStop> &stops = m_input.plannedStops;
    if (stops.isEmpty())
        return S::u(u"📍 Маршрут — натисніть для наступної локації"_s);
    QStringList preview;
    // first() must not be asked for more stops than there are, hence the smaller of the two. With
    // five stops the line counts 5 and names 2; with one it names that one.
    for (const PlannedStop &stop : stops.first(std::min(stops.size(), hubPreviewStops))) {
        QString text = LocationTypes::emoji(stop.locationType) + u' '
            + places.displayLocationName(stop.locationName);
        if (stop.scheduledAt)
            text += u" · "_s + PlannedStopUtils::formatTimeShort(*stop.scheduledAt, clock);
        preview.append(text);
    }
    return S::fmt(u"route_next_stops"_s,
                  {{u"count"_s, qint64(stops.size())}, {u"preview"_s, preview.join(u" → "_s)}},
                  u"📍 Далі ({count}): {preview}"_s);
}

DriverTone LocationHubView::statusTone() const
{
    return isInside() ? DriverTone::teal : DriverTone::amber;
}

std::optional<QString> LocationHubView::etaText() const
{
    if (!m_input.etaMinutes)
        return std::nullopt;
    return RouteProgressMath::formatEta(m_input.etaMinutes);
}

// The form and its two actions follow where the truck is; a pending tap changes only the label. An
// entry tapped at 14:05:09 shows "📥 ПРИБУВ · 14:05:09 ⏳". Whether the button is enabled depends on
// the controller's lock alone.
LocationHubView::BigButton LocationHubView::bigButton() const
{
    const bool enabled = !m_gate.actionsLocked;
    BigButton button = isInside() ? BigButton{hubDepartureLabel(), true, LocationHubAction::gateOut,
                                              LocationHubAction::departureMenu, enabled}
                                  : BigButton{hubArrivalLabel(), false, LocationHubAction::gateIn,
                                              LocationHubAction::arrivalMenu, enabled};
    // The button answers the tap at once, with the tap's time, until the crossing lands.
    if (const std::optional<PendingGateTap> &tap = m_gate.pendingTap)
        button.label
            = (tap->direction == GateDirection::in ? hubArrivalLabel() : hubDepartureLabel())
            + u" · "_s + pendingTapTime(*tap) + u" ⏳"_s;
    return button;
}

// A pending tap comes before a suspected exit, and that before the general hint. hintTone() tests
// in the same order, and the two must stay in step or a text would show in another's colour.
QString LocationHubView::hint() const
{
    if (const std::optional<PendingGateTap> &tap = m_gate.pendingTap) {
        const S::Values time{{u"time"_s, pendingTapTime(*tap)}};
        return tap->direction == GateDirection::in
            ? S::fmt(u"manual_entry_tap_pending"_s, time,
                     u"⏳ Прибуття о {time} записано — визначаю місце…"_s)
            : S::fmt(u"manual_exit_tap_pending"_s, time,
                     u"⏳ Виїзд о {time} записано — визначаю місце…"_s);
    }
    if (m_gate.autoOutSuspect)
        return S::u(u"AUTO OUT? Натисніть модуль → «Виправити статус»"_s);
    return S::u(u"Модуль — маршрут, «що це?», виправити, «нічого немає»"_s);
}

DriverTone LocationHubView::hintTone() const
{
    if (m_gate.pendingTap)
        return DriverTone::amber;
    return m_gate.autoOutSuspect ? DriverTone::orange : DriverTone::dim;
}

// Unlike the hint, the frame takes no notice of a pending tap.
DriverTone LocationHubView::accent() const
{
    if (m_gate.autoOutSuspect)
        return DriverTone::orange;
    return isInside() ? DriverTone::green : DriverTone::amber;
}

// The order here is the order of the menu. The list is kept whole so that actionTitle() can name
// an action even when menu() leaves it out at the moment.
QList<DriverChoice<LocationHubAction>> LocationHubView::menuEntries() const
{
    const bool suspect = m_gate.autoOutSuspect;
    return {
        {.value = LocationHubAction::manageRoute,
         .title = S::u(u"Маршрут / наступна локація"_s),
         .subtitle = S::u(u"Єдина черга точок — без окремого «Куди»"_s)},
        {.value = LocationHubAction::addRouteStop,
         .title = addStopLabel(),
         .subtitle = S::u(u"Додати точку в чергу зараз"_s)},
        {.value = LocationHubAction::undoFalseIn,
         .title = S::u(u"Скасувати цей в'їзд"_s),
         .subtitle = S::u(u"Хибний AUTO — знову в дорозі, маршрут лишається"_s),
         .subtitleTone = DriverTone::orange},
        {.value = LocationHubAction::correctStatus,
         .title = suspect ? S::u(u"Виправити статус — я ще на терміналі?"_s)
                          : S::u(u"Виправити статус / точку"_s),
         .tone = suspect ? DriverTone::orange : DriverTone::green},
        {.value = LocationHubAction::openInstructions,
         .title
         = S::fmt(u"s_instruktsiyi_locationlabel_795d180b"_s,
                  {{u"_locationLabel"_s, m_headingName}}, u"Інструкції: {_locationLabel}"_s)},
        {.value = LocationHubAction::navigate, .title = S::u(u"Навігація"_s)},
        {.value = LocationHubAction::confirmPin,
         .title = S::u(u"Що це за точка? (підтвердити)"_s),
         .subtitle = S::u(u"Confirm / rename / змінити тип / нічого немає"_s)},
        {.value = LocationHubAction::nothingHere,
         .title = S::u(u"Тут нічого немає (хибна точка)"_s),
         .subtitle = S::u(u"Прибрати випадковий pin з радару"_s),
         .tone = DriverTone::red},
    };
}

DriverChoices<LocationHubAction> LocationHubView::menu() const
{
    DriverChoices<LocationHubAction> menu{.title = S::u(u"📍 Локація / маршрут"_s)};
    for (const DriverChoice<LocationHubAction> &entry : menuEntries()) {
        // Undoing an entry needs the truck to be inside, and the instructions need a place to name
        // in their title. The other entries are offered in every state.
        const bool offered = (entry.value != LocationHubAction::undoFalseIn || isInside())
            && (entry.value != LocationHubAction::openInstructions || !m_headingName.isEmpty());
        if (offered)
            menu.choices.append(entry);
    }
    return menu;
}

// The big button's actions and the two long press menus have no entry in the header menu, so they
// are named here; the rest are looked up among the entries.
QString LocationHubView::actionTitle(LocationHubAction action) const
{
    switch (action) {
    case LocationHubAction::gateIn:
        return hubArrivalLabel();
    case LocationHubAction::gateOut:
        return hubDepartureLabel();
    case LocationHubAction::arrivalMenu:
        return ArrivalDepartureOptions::arrival().title;
    case LocationHubAction::departureMenu:
        return ArrivalDepartureOptions::departure().title;
    case LocationHubAction::routeSlot:
        // The route slot borrows the route entry's title. The recursion goes one level deep, since
        // manageRoute has no case of its own and reaches the lookup.
        return actionTitle(LocationHubAction::manageRoute);
    default:
        break;
    }
    const DriverChoices<LocationHubAction> all{.choices = menuEntries()};
    // An action found nowhere gives an empty title.
    return all.find(action).value_or(DriverChoice<LocationHubAction>{}).title;
}

QString LocationHubView::addStopLabel()
{
    return S::u(u"➕ Наступна локація"_s);
}

QString LocationHubView::navigateLabel()
{
    return S::u(u"🧭 Навігація — OsmAnd"_s);
}
