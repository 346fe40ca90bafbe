/*
 * Feeds fixed driver and gate states into the location hub view and compares the texts, tones,
 * actions and enabled flags it gives back with literal expectations. Most cases pair a data
 * function, which fills a table, with a test function of the same name that fetches one row,
 * builds a view through viewOf and compares its getters. One test drives a real gate actions
 * controller and reads the hub's gate state from it after each step, and the last tests call the
 * zone label and chooser functions directly. The display names and the clock come from a fixture
 * made afresh for every row, so expected times count from its fixed start.
 */
#include "core/driver/arrival_departure_options.h"
#include "core/driver/driver_zone_label.h"
#include "core/driver/far_from_entry_pin_view.h"
#include "core/driver/location_hub_view.h"
#include "core/geofence/gate_actions_controller.h"
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "geofence_test_bed.h"
#include "memory_preference_store.h"
#include "scripted_position_source.h"

#include <QSignalSpy>
#include <QTest>

// Table columns hold their values by meta type, so a type used in addColumn and QFETCH has to be
// known to the meta type system. These two are columns of their own in the zone label and
// far-from-entry tables.
Q_DECLARE_METATYPE(DriverZoneFacts)
Q_DECLARE_METATYPE(DriverTone)

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Actions = QList<LocationHubAction>;
using Tones = QList<DriverTone>;

// Carries a gate suffix on purpose. The expected texts show only "Delta Terminal", so every use of
// this name also checks that the suffix is cut off.
const QString deltaGateName = u"Delta Terminal — Gate 3"_s;

// The name doubles as the id, so two stops made with the same name would also share an id. Without
// a time the stop appears in the route line by its icon and name alone.
PlannedStop plannedStop(const QString &name, LocationType type = LocationType::terminal,
                        std::optional<QDateTime> at = std::nullopt)
{
    return {.id = name, .locationName = name, .locationType = type, .scheduledAt = std::move(at)};
}

// The three types differ so that each stop has its own icon in the route line. The parking stop
// comes first because some rows expect the first planned stop to stand in for a missing heading.
const QList<PlannedStop> threeStops{plannedStop(u"Moerdijk Parking"_s, LocationType::parking),
                                    plannedStop(u"Shell Botlek"_s, LocationType::fuel),
                                    plannedStop(u"Kade Noord"_s)};

// Keeps the order of the choices, so comparing the result with a list checks the order and the
// number of entries as well as their wording.
template<typename Value> QStringList titlesOf(const DriverChoices<Value> &choices)
{
    QStringList titles;
    for (const DriverChoice<Value> &choice : choices.choices)
        titles.append(choice.title);
    return titles;
}

} // namespace

// The driver's location hub as a value: its lines, what its controls may do and give in each gate
// state, its menu, the zone label the screen gives it; the way its actions reach the gate
// actions controller; and the arrival, departure and far-from-entry choosers.
class TestLocationHub : public QObject
{
    Q_OBJECT

    GateLoader m_places;
    // Monday 5 January 2026, 08:00.
    std::unique_ptr<GeofenceTestBed> m_bed;

    // Needs a live m_bed for its clock, so it may be called from test functions but not from the
    // data functions, which Qt Test runs before init(). Leaving out the gate argument gives a
    // default gate state: no gate action, no place, nothing locked or pending. Designated
    // initialisers in the calls must keep the order in which the fields are declared.
    [[nodiscard]] LocationHubView viewOf(const LocationHubInput &input,
                                         const LocationHubGateState &gate = {})
    {
        return LocationHubView(input, gate, m_places, m_bed->clock);
    }

private Q_SLOTS:
    // Qt Test calls this before every row, not once per test function, so each row starts with the
    // clock back at 08:00 whatever the row before it did.
    void init()
    {
        m_bed = std::make_unique<GeofenceTestBed>(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
        // A place known by a number only shows the name of its profile.
        m_places.setLocationProfileNames({{u"40417"_s, u"Euromax Terminal"_s}});
    }
    // Runs after the test function has returned, when its local engine and controller, which refer
    // to the bed's clock and places, are already gone.
    void cleanup() { m_bed.reset(); }

    // The rows walk through the order in which a name is chosen. Inside, the place comes first,
    // then the heading, and the planned stops are not used. Outside, the heading comes first, then
    // the first planned stop, then the place that was left. Qt Test finds this table by the
    // "_data" suffix, so both functions must be renamed together.
    void theStatusLineNamesWhereTheDriverIsOrGoes_data()
    {
        QTest::addColumn<std::optional<GateDirection>>("gateAction");
        QTest::addColumn<QString>("locationName");
        QTest::addColumn<QString>("headingName");
        QTest::addColumn<QList<PlannedStop>>("stops");
        QTest::addColumn<TerminalPhase>("phase");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("statusLine");
        // A heading and three stops are given as well, and all of them differ from the place, so
        // the row fails if anything but the place supplies the name.
        QTest::newRow("inside, by the place's display name")
            << std::optional(GateDirection::in) << deltaGateName << u"Kade Noord"_s << threeStops
            << TerminalPhase::general << u"Delta Terminal"_s << u"📦 На терміналі: Delta Terminal"_s;
        // The stage is appended to the status line only; the heading name stays the bare place
        // name.
        QTest::newRow("inside, at a stage")
            << std::optional(GateDirection::in) << deltaGateName << QString()
            << QList<PlannedStop>() << TerminalPhase::dock << u"Delta Terminal"_s
            << u"📦 На терміналі: Delta Terminal · 📦 Док / блок"_s;
        QTest::newRow("inside, a place known by its number")
            << std::optional(GateDirection::in) << u"40417"_s << QString() << QList<PlannedStop>()
            << TerminalPhase::general << u"Euromax Terminal"_s
            << u"📦 На терміналі: Euromax Terminal"_s;
        // The blanks around the heading are trimmed before it stands in for the missing place.
        QTest::newRow("inside without a place, with a heading")
            << std::optional(GateDirection::in) << QString() << u"  Kade Noord "_s
            << QList<PlannedStop>() << TerminalPhase::general << u"Kade Noord"_s
            << u"📦 На терміналі: Kade Noord"_s;
        // Three stops are available, yet the text is the same neutral one as when nothing is
        // known: a driver who is inside is not shown the next stop as the current place.
        QTest::newRow("inside without a place or a heading: the stops are not asked")
            << std::optional(GateDirection::in) << QString() << QString() << threeStops
            << TerminalPhase::general << QString() << u"🛣 Локація / маршрут"_s;
        // Both clean-ups apply to a heading: " Kade Noord — Gate 1 " loses its outer blanks and
        // its gate suffix. The place left behind and the planned stops are passed over.
        QTest::newRow("heading somewhere")
            << std::optional(GateDirection::out) << deltaGateName << u" Kade Noord — Gate 1 "_s
            << threeStops << TerminalPhase::general << u"Kade Noord"_s
            << u"🅿️ В дорозі → Kade Noord"_s;
        QTest::newRow("no heading: the first planned stop")
            << std::optional<GateDirection>() << QString() << QString() << threeStops
            << TerminalPhase::general << u"Moerdijk Parking"_s
            << u"🅿️ В дорозі → Moerdijk Parking"_s;
        // A heading made only of blanks counts as no heading. With no stops either, the line falls
        // back to the place that was left, while the heading name stays empty.
        QTest::newRow("left a place, nowhere to go")
            << std::optional(GateDirection::out) << deltaGateName << u"  "_s << QList<PlannedStop>()
            << TerminalPhase::general << QString() << u"Виїхали: Delta Terminal"_s;
        // Differs from the last row only in the recorded exit: after an exit the line says the
        // driver is on the road, and with no gate action at all it stays neutral.
        QTest::newRow("on the road from nowhere")
            << std::optional(GateDirection::out) << QString() << QString() << QList<PlannedStop>()
            << TerminalPhase::general << QString() << u"🛣 В дорозі"_s;
        QTest::newRow("nothing known")
            << std::optional<GateDirection>() << QString() << QString() << QList<PlannedStop>()
            << TerminalPhase::general << QString() << u"🛣 Локація / маршрут"_s;
    }
    void theStatusLineNamesWhereTheDriverIsOrGoes()
    {
        QFETCH(std::optional<GateDirection>, gateAction);
        QFETCH(QString, locationName);
        QFETCH(QString, headingName);
        QFETCH(QList<PlannedStop>, stops);
        QFETCH(TerminalPhase, phase);
        QFETCH(QString, heading);
        QFETCH(QString, statusLine);
        // The two types are the same for every row and differ from each other, which lets the
        // icons tell the cases apart: 📦 follows the warehouse type inside, and 🅿️ the parking type
        // on the way.
        const LocationHubView view
            = viewOf({.visible = true,
                      .headingName = headingName,
                      .headingType = LocationType::parking,
                      .currentType = LocationType::warehouse,
                      .plannedStops = stops,
                      .phase = phase},
                     {.gateAction = gateAction, .locationName = locationName});

        QCOMPARE(view.headingName(), heading);
        QCOMPARE(view.statusLine(), statusLine);
        // An empty gate action compares unequal to "in", so a state without any crossing is
        // expected to be amber, just like one after an exit.
        QCOMPARE(view.statusTone(),
                 gateAction == GateDirection::in ? DriverTone::teal : DriverTone::amber);
    }

    void theRouteLineNamesTheNextTwoStops_data()
    {
        // Repeats the start time set in init(), because data functions run before init() and m_bed
        // is null here. The two must be changed together, or the words for today and tomorrow no
        // longer match.
        const QDateTime now(QDate(2026, 1, 5), QTime(8, 0));
        QTest::addColumn<std::optional<GateDirection>>("gateAction");
        QTest::addColumn<QList<PlannedStop>>("stops");
        QTest::addColumn<std::optional<QString>>("routeLine");
        // An empty route still gives a line, an invitation to tap; only being inside leaves the
        // line out.
        QTest::newRow("no stops") << std::optional<GateDirection>() << QList<PlannedStop>()
                                  << std::optional(
                                         u"📍 Маршрут — натисніть для наступної локації"_s);
        // The number in brackets counts the whole route, not the stops named: it is 3 here
        // although Kade Noord does not appear.
        QTest::newRow("three stops, two named")
            << std::optional(GateDirection::out) << threeStops
            << std::optional(u"📍 Далі (3): 🅿️ Moerdijk Parking → ⛽ Shell Botlek"_s);
        // 08:00 plus 90 minutes is 09:30 on the same day, and one day later is 08:00 tomorrow. The
        // names pass through the same clean-up as in the status line: the gate suffix is cut, and
        // 40417 becomes the profile name.
        QTest::newRow("times today, tomorrow and later")
            << std::optional<GateDirection>()
            << QList<PlannedStop>{
                   plannedStop(deltaGateName, LocationType::terminal, now.addSecs(90LL * 60)),
                   plannedStop(u"40417"_s, LocationType::terminal, now.addDays(1)),
               }
            << std::optional(u"📍 Далі (2): 🏭 Delta Terminal · сьогодні 09:30 → "
                             u"🏭 Euromax Terminal · завтра 08:00"_s);
        // Three days on is 8 January 08:00, and 35 minutes less is 07:25. From the day after
        // tomorrow at this distance the day is written as a date, "08.01", instead of a word.
        QTest::newRow("a stop in three days")
            << std::optional<GateDirection>()
            << QList<PlannedStop>{plannedStop(u"Kade Noord"_s, LocationType::rest,
                                              now.addDays(3).addSecs(-35LL * 60))}
            << std::optional(u"📍 Далі (1): ☕ Kade Noord · 08.01 07:25"_s);
        // The line is absent, not empty, even though three stops are planned.
        QTest::newRow("inside: none")
            << std::optional(GateDirection::in) << threeStops << std::optional<QString>();
    }
    void theRouteLineNamesTheNextTwoStops()
    {
        QFETCH(std::optional<GateDirection>, gateAction);
        QFETCH(QList<PlannedStop>, stops);
        QFETCH(std::optional<QString>, routeLine);
        const LocationHubView view
            = viewOf({.visible = true, .plannedStops = stops},
                     {.gateAction = gateAction, .locationName = deltaGateName});
        QCOMPARE(view.routeLine(), routeLine);
        // The list of stops stays complete in every row, also when the line names two of three or
        // is left out inside.
        QCOMPARE(view.routeStops().size(), stops.size());
    }

    void theRouteStripTakesTheEstimate()
    {
        // 135 minutes split into 2 hours and 15 minutes. With no estimate the text is absent
        // instead of showing zero, which the last comparison checks.
        const LocationHubView estimated
            = viewOf({.visible = true, .plannedStops = threeStops, .etaMinutes = 135});
        QCOMPARE(estimated.etaText(), std::optional(u"~2г 15хв"_s));
        QCOMPARE(estimated.routeStops().first().name, u"Moerdijk Parking"_s);
        QCOMPARE(viewOf({.visible = true, .plannedStops = threeStops}).etaText(), std::nullopt);
    }

    // The header and the route buttons rest only while a gate action runs; the big button also
    // through the pause after one.
    void whatTheControlsMayDo_data()
    {
        QTest::addColumn<bool>("actionsLocked");
        QTest::addColumn<bool>("busy");
        QTest::addColumn<bool>("routeControls");
        QTest::addColumn<bool>("bigButton");
        QTest::newRow("free") << false << false << true << true;
        // The row that separates the two flags: locked but not busy stops the big button and
        // leaves the route controls usable.
        QTest::newRow("pause after a manual gate action") << true << false << true << false;
        QTest::newRow("a gate action runs") << true << true << false << false;
    }
    void whatTheControlsMayDo()
    {
        QFETCH(bool, actionsLocked);
        QFETCH(bool, busy);
        QFETCH(bool, routeControls);
        QFETCH(bool, bigButton);
        const LocationHubView view
            = viewOf({.visible = true}, {.actionsLocked = actionsLocked, .busy = busy});
        QCOMPARE(view.routeControlsEnabled(), routeControls);
        QCOMPARE(view.bigButton().enabled, bigButton);
    }

    void theBigButtonArrivesOutsideAndLeavesInside()
    {
        using BigButton = LocationHubView::BigButton;
        // The whole button is compared at once: its label, a flag that is set only for departure,
        // the action, the action of its extra menu, and whether it is enabled. The values are
        // matched by position, so a field added in the middle would shift them. The outer
        // parentheses keep the macro from splitting the braces at their commas.
        QCOMPARE(viewOf({.visible = true}, {.gateAction = GateDirection::out}).bigButton(),
                 (BigButton{u"📥 ПРИБУВ"_s, false, LocationHubAction::gateIn,
                            LocationHubAction::arrivalMenu, true}));
        QCOMPARE(viewOf({.visible = true}, {.gateAction = GateDirection::in}).bigButton(),
                 (BigButton{u"📤 ВІДБУВ"_s, true, LocationHubAction::gateOut,
                            LocationHubAction::departureMenu, true}));
    }

    void anAutomaticExitAsksForACorrection_data()
    {
        QTest::addColumn<std::optional<GateDirection>>("gateAction");
        QTest::addColumn<bool>("autoOutSuspect");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<Tones>("hintAndAccent");
        // Being inside or outside changes only the accent while nothing is suspect, so the first
        // two rows share this hint.
        const QString plainHint = u"Модуль — маршрут, «що це?», виправити, «нічого немає»"_s;
        QTest::newRow("on the road") << std::optional(GateDirection::out) << false << plainHint
                                     << Tones{DriverTone::dim, DriverTone::amber};
        QTest::newRow("inside") << std::optional(GateDirection::in) << false << plainHint
                                << Tones{DriverTone::dim, DriverTone::green};
        // A suspected exit replaces the hint text and turns both the hint and the accent orange,
        // overriding the amber accent of an ordinary exit.
        QTest::newRow("after an automatic exit")
            << std::optional(GateDirection::out) << true
            << u"AUTO OUT? Натисніть модуль → «Виправити статус»"_s
            << Tones{DriverTone::orange, DriverTone::orange};
    }
    void anAutomaticExitAsksForACorrection()
    {
        QFETCH(std::optional<GateDirection>, gateAction);
        QFETCH(bool, autoOutSuspect);
        QFETCH(QString, hint);
        QFETCH(Tones, hintAndAccent);
        const LocationHubView view = viewOf(
            {.visible = true}, {.gateAction = gateAction, .autoOutSuspect = autoOutSuspect});
        QCOMPARE(view.hint(), hint);
        // Both tones are joined in one list to fit a single column; the order is hint first,
        // accent second, as in the rows.
        QCOMPARE((Tones{view.hintTone(), view.accent()}), hintAndAccent);
    }

    // A manual entry or exit shows from the tap, with its time, on the button and under it,
    // until it is recorded.
    void aTappedCrossingShowsUntilItIsRecorded_data()
    {
        QTest::addColumn<std::optional<GateDirection>>("gateAction");
        QTest::addColumn<GateDirection>("tapped");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("hint");
        // In both rows the tap goes against the recorded state, since the gate action has not
        // changed yet while the crossing is pending.
        QTest::newRow("an arrival")
            << std::optional(GateDirection::out) << GateDirection::in << u"📥 ПРИБУВ · 08:00:00 ⏳"_s
            << u"⏳ Прибуття о 08:00:00 записано — визначаю місце…"_s;
        QTest::newRow("a departure")
            << std::optional(GateDirection::in) << GateDirection::out << u"📤 ВІДБУВ · 08:00:00 ⏳"_s
            << u"⏳ Виїзд о 08:00:00 записано — визначаю місце…"_s;
    }
    void aTappedCrossingShowsUntilItIsRecorded()
    {
        QFETCH(std::optional<GateDirection>, gateAction);
        QFETCH(GateDirection, tapped);
        QFETCH(QString, button);
        QFETCH(QString, hint);
        // Taken from the bed's clock, which has not moved since init(), hence the 08:00:00 in the
        // expected texts.
        const PendingGateTap tap{.direction = tapped, .at = m_bed->clock.now()};
        // The automatic exit suspicion is switched on in every row to show that a pending tap
        // outranks it: the hint is about the tap, and its tone is amber, not orange.
        const LocationHubView view
            = viewOf({.visible = true},
                     {.gateAction = gateAction, .autoOutSuspect = true, .pendingTap = tap});
        QCOMPARE(view.bigButton().label, button);
        QCOMPARE(view.hint(), hint);
        QCOMPARE(view.hintTone(), DriverTone::amber);
    }

    void theMenuOffersWhatTheStateAllows_data()
    {
        QTest::addColumn<std::optional<GateDirection>>("gateAction");
        QTest::addColumn<QString>("headingName");
        QTest::addColumn<bool>("autoOutSuspect");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<Actions>("actions");
        // The only row with the entry that undoes a false arrival, as there is an arrival to undo.
        // Titles and actions are parallel lists: the entry at one index in the first belongs to
        // the same index in the second.
        QTest::newRow("inside a place")
            << std::optional(GateDirection::in) << QString() << false
            << QStringList{u"Маршрут / наступна локація"_s,    u"➕ Наступна локація"_s,
                           u"Скасувати цей в'їзд"_s,           u"Виправити статус / точку"_s,
                           u"Інструкції: Delta Terminal"_s,    u"Навігація"_s,
                           u"Що це за точка? (підтвердити)"_s, u"Тут нічого немає (хибна точка)"_s}
            << Actions{LocationHubAction::manageRoute,      LocationHubAction::addRouteStop,
                       LocationHubAction::undoFalseIn,      LocationHubAction::correctStatus,
                       LocationHubAction::openInstructions, LocationHubAction::navigate,
                       LocationHubAction::confirmPin,       LocationHubAction::nothingHere};
        // No instructions are offered here although the place just left is known: outside, they
        // belong to the heading, and there is none. The correction entry keeps its action but asks
        // a question as its title.
        QTest::newRow("after an automatic exit, nowhere to go")
            << std::optional(GateDirection::out) << QString() << true
            << QStringList{u"Маршрут / наступна локація"_s,
                           u"➕ Наступна локація"_s,
                           u"Виправити статус — я ще на терміналі?"_s,
                           u"Навігація"_s,
                           u"Що це за точка? (підтвердити)"_s,
                           u"Тут нічого немає (хибна точка)"_s}
            << Actions{LocationHubAction::manageRoute,   LocationHubAction::addRouteStop,
                       LocationHubAction::correctStatus, LocationHubAction::navigate,
                       LocationHubAction::confirmPin,    LocationHubAction::nothingHere};
        // Instructions come back because there is a heading, and they name it, not the Delta
        // Terminal that the test passes as the place.
        QTest::newRow("heading somewhere")
            << std::optional(GateDirection::out) << u"Kade Noord"_s << false
            << QStringList{u"Маршрут / наступна локація"_s,
                           u"➕ Наступна локація"_s,
                           u"Виправити статус / точку"_s,
                           u"Інструкції: Kade Noord"_s,
                           u"Навігація"_s,
                           u"Що це за точка? (підтвердити)"_s,
                           u"Тут нічого немає (хибна точка)"_s}
            << Actions{LocationHubAction::manageRoute,   LocationHubAction::addRouteStop,
                       LocationHubAction::correctStatus, LocationHubAction::openInstructions,
                       LocationHubAction::navigate,      LocationHubAction::confirmPin,
                       LocationHubAction::nothingHere};
    }
    void theMenuOffersWhatTheStateAllows()
    {
        QFETCH(std::optional<GateDirection>, gateAction);
        QFETCH(QString, headingName);
        QFETCH(bool, autoOutSuspect);
        QFETCH(QStringList, titles);
        QFETCH(Actions, actions);
        const DriverChoices<LocationHubAction> menu
            = viewOf({.visible = true, .headingName = headingName},
                     {.gateAction = gateAction,
                      .locationName = deltaGateName,
                      .autoOutSuspect = autoOutSuspect})
                  .menu();
        QCOMPARE(menu.title, u"📍 Локація / маршрут"_s);
        QCOMPARE(titlesOf(menu), titles);
        QCOMPARE(menu.values(), actions);
        // The lookup is used without a check because a failed comparison above returns from the
        // function. Once the values match, the entry is known to be in the menu.
        const auto correction = menu.find(LocationHubAction::correctStatus);
        QCOMPARE(correction->tone, autoOutSuspect ? DriverTone::orange : DriverTone::green);
    }

    void theMenuEntriesSayWhatTheyDo()
    {
        // Built for a driver who is inside, because the menu rows above offer the undo entry only
        // in that state and the lookups below need it to be present.
        const DriverChoices<LocationHubAction> menu
            = viewOf({.visible = true},
                     {.gateAction = GateDirection::in, .locationName = deltaGateName})
                  .menu();
        const auto subtitle
            = [&menu](LocationHubAction action) { return menu.find(action)->subtitle; };
        QCOMPARE(subtitle(LocationHubAction::manageRoute),
                 u"Єдина черга точок — без окремого «Куди»"_s);
        QCOMPARE(subtitle(LocationHubAction::addRouteStop), u"Додати точку в чергу зараз"_s);
        QCOMPARE(subtitle(LocationHubAction::undoFalseIn),
                 u"Хибний AUTO — знову в дорозі, маршрут лишається"_s);
        QCOMPARE(menu.find(LocationHubAction::undoFalseIn)->subtitleTone, DriverTone::orange);
        QCOMPARE(subtitle(LocationHubAction::confirmPin),
                 u"Confirm / rename / змінити тип / нічого немає"_s);
        QCOMPARE(subtitle(LocationHubAction::nothingHere), u"Прибрати випадковий pin з радару"_s);
        QCOMPARE(menu.find(LocationHubAction::nothingHere)->tone, DriverTone::red);
    }

    // The notice of an action not built yet names the control the driver used.
    void eachActionHasTheTitleOfItsControl_data()
    {
        // Covers actions that are not menu entries too, such as the big button and its extra
        // menus, whose titles have to match the button label and the heading of the chooser.
        QTest::addColumn<LocationHubAction>("action");
        QTest::addColumn<QString>("title");
        QTest::newRow("gateIn") << LocationHubAction::gateIn << u"📥 ПРИБУВ"_s;
        QTest::newRow("gateOut") << LocationHubAction::gateOut << u"📤 ВІДБУВ"_s;
        QTest::newRow("arrivalMenu")
            << LocationHubAction::arrivalMenu << u"📥 ПРИБУВ — додаткові дії"_s;
        QTest::newRow("departureMenu")
            << LocationHubAction::departureMenu << u"📤 ВІДБУВ — додаткові дії"_s;
        QTest::newRow("routeSlot")
            << LocationHubAction::routeSlot << u"Маршрут / наступна локація"_s;
        QTest::newRow("navigate") << LocationHubAction::navigate << u"Навігація"_s;
        // The view is built on the road, where the menu leaves this entry out; asking for its
        // title must still give the text and not an empty string.
        QTest::newRow("undoFalseIn, even on the road")
            << LocationHubAction::undoFalseIn << u"Скасувати цей в'їзд"_s;
        QTest::newRow("openInstructions")
            << LocationHubAction::openInstructions << u"Інструкції: Kade Noord"_s;
        QTest::newRow("nothingHere")
            << LocationHubAction::nothingHere << u"Тут нічого немає (хибна точка)"_s;
    }
    void eachActionHasTheTitleOfItsControl()
    {
        QFETCH(LocationHubAction, action);
        QFETCH(QString, title);
        // The heading is set so that the instructions title has a name to show; the other titles
        // here do not depend on it.
        const LocationHubView view = viewOf({.visible = true, .headingName = u"Kade Noord"_s},
                                            {.gateAction = GateDirection::out});
        QCOMPARE(view.actionTitle(action), title);
    }

    void theKeyedTextsFollowTheLanguage()
    {
        // The store, the translation and its installation are locals in this order, so they are
        // destroyed in reverse and the translation outlives the installation that refers to it.
        // The English pack is loaded before any view is built, since the comparisons below expect
        // its texts.
        MemoryPreferenceStore store;
        Translation english(store, QString(), u"en"_s);
        const Translation::Installation installed(english);
        english.packs().ensureLoaded(u"en"_s);

        // Only the first stop is passed, so the count reads 1. No heading type is given either,
        // which is why the icon is 🏭 here and not the 🅿️ of the Ukrainian rows.
        const LocationHubView onTheWay = viewOf(
            {.visible = true, .headingName = u"Kade Noord"_s, .plannedStops = threeStops.first(1)},
            {.gateAction = GateDirection::out});
        QCOMPARE(onTheWay.statusLine(), u"🏭 On the way → Kade Noord"_s);
        QCOMPARE(onTheWay.routeLine(), std::optional(u"📍 Next (1): 🅿️ Moerdijk Parking"_s));
        QCOMPARE(onTheWay.actionTitle(LocationHubAction::openInstructions),
                 u"Instructions: Kade Noord"_s);
        QCOMPARE(viewOf({.visible = true},
                        {.gateAction = GateDirection::in, .locationName = deltaGateName})
                     .statusLine(),
                 u"🏭 At terminal: Delta Terminal"_s);
        QCOMPARE(viewOf({.visible = true},
                        {.gateAction = GateDirection::out, .locationName = deltaGateName})
                     .statusLine(),
                 u"Left: Delta Terminal"_s);
        // The flag for being probably inside selects between two wordings, "entry point" and
        // "entry". Only the opening sentence with the distance is compared, so the advice after it
        // may change freely.
        QVERIFY(FarFromEntryPinView::explanation(false, 12).startsWith(
            u"GPS ~12 m from the entry point in the database. "_s));
        QVERIFY(FarFromEntryPinView::explanation(true, 12).startsWith(
            u"GPS ~12 m from the entry in the database. "_s));
    }

    // What the hub reads of the gate actions controller as its state changes.
    void theGateStateFollowsTheController()
    {
        // Each object is built on the one before it: the engine on the position source, the
        // controller on the engine. Declaring them in this order makes the controller go first at
        // the end of the test.
        ScriptedPositionSource positions(m_bed->clock);
        const std::unique_ptr<CorvaneGeofenceService> engine = m_bed->engine(positions);
        GateActionsController gates({*engine, m_bed->clock, m_bed->places});
        // A controller that has seen no crossing must give exactly the default state, the same one
        // viewOf uses when no gate state is passed.
        QCOMPARE(LocationHubGateState::of(gates, true), LocationHubGateState{});

        // An exit with the third argument set to true raises the suspicion; the later exit with
        // false does not. The place arrives with its gate suffix and is read back as "Delta
        // Terminal".
        gates.applyCrossing(GateDirection::out, deltaGateName, true, u"gate-7"_s);
        QCOMPARE(LocationHubGateState::of(gates, true),
                 (LocationHubGateState{.gateAction = GateDirection::out,
                                       .locationName = u"Delta Terminal"_s,
                                       .autoOutSuspect = true}));
        // Nothing in the controller has changed since the last check. The second argument alone
        // decides here whether the suspicion is reported.
        QVERIFY(!LocationHubGateState::of(gates, false).autoOutSuspect);

        gates.applyCrossing(GateDirection::in, deltaGateName, false);
        // Starts the pause after a manual gate action: the actions become locked while busy stays
        // false, which is the middle row of the controls table.
        gates.noteManualGateCommitted();
        QCOMPARE(LocationHubGateState::of(gates, true),
                 (LocationHubGateState{.actionsLocked = true,
                                       .gateAction = GateDirection::in,
                                       .locationName = u"Delta Terminal"_s}));
        // Moves the test clock by exactly the length of the pause, with no real waiting. The lock
        // must already be gone at that moment, not just after it.
        m_bed->clock.advance(GateActionsController::uiCooldown);
        QVERIFY(!LocationHubGateState::of(gates, true).actionsLocked);

        gates.applyCrossing(GateDirection::out, deltaGateName, false);
        QVERIFY(!LocationHubGateState::of(gates, true).autoOutSuspect);

        const PendingGateTap tap{.direction = GateDirection::in, .at = m_bed->clock.now()};
        // Attached only now, so the crossings made earlier are not counted and the total at the
        // end belongs to the two tap changes alone.
        QSignalSpy changed(&gates, &GateActionsController::changed);
        gates.setPendingTap(tap);
        QCOMPARE(LocationHubGateState::of(gates, true).pendingTap, std::optional(tap));
        gates.setPendingTap(std::nullopt);
        QVERIFY(!LocationHubGateState::of(gates, true).pendingTap);
        // One signal for setting the tap and one for clearing it. Clearing has to notify as well,
        // or a listener would keep showing the pending crossing.
        QCOMPARE(changed.size(), 2);
    }

    void theZoneLabel_data()
    {
        QTest::addColumn<DriverZoneFacts>("facts");
        QTest::addColumn<QString>("label");
        // The rows set facts that compete, to fix which one wins. Here the last gate action is an
        // entry while the chip shows the road, and the entry decides.
        QTest::newRow("inside") << DriverZoneFacts{.lastGateAction = GateDirection::in,
                                                   .chipShowsOnRoad = true}
                                << u"🏭 Термінал"_s;
        QTest::newRow("inside, at a stage")
            << DriverZoneFacts{.lastGateAction = GateDirection::in, .phase = TerminalPhase::office}
            << u"🏢 Офіс"_s;
        // The road also wins over the queue: the next row has the same trip state without the chip
        // and gives the waiting label instead.
        QTest::newRow("on the road, in a queue")
            << DriverZoneFacts{.chipShowsOnRoad = true, .tripState = TripState::inQueue}
            << u"🛣 Дорога"_s;
        QTest::newRow("in a queue")
            << DriverZoneFacts{.tripState = TripState::inQueue} << u"⏳ Очікування в'їзду"_s;
        // An open trip during an open shift counts as waiting for entry even without the queue
        // state. The two rows below take away one condition each, and the label becomes empty.
        QTest::newRow("a trip outside, shift open")
            << DriverZoneFacts{.shiftOpen = true, .tripOpen = true} << u"⏳ Очікування в'їзду"_s;
        QTest::newRow("a trip, shift closed") << DriverZoneFacts{.tripOpen = true} << QString();
        QTest::newRow("nothing") << DriverZoneFacts{.shiftOpen = true} << QString();
    }
    void theZoneLabel()
    {
        QFETCH(DriverZoneFacts, facts);
        QFETCH(QString, label);
        QCOMPARE(driverZoneLabel(facts), label);
    }

    void theArrivalAndDepartureExtras()
    {
        const DriverChoices<ArrivalMenuAction> arrival = ArrivalDepartureOptions::arrival();
        QCOMPARE(arrival.title, u"📥 ПРИБУВ — додаткові дії"_s);
        QCOMPARE(arrival.notes, QStringList{u"Утримуйте кнопку ПРИБУВ для цього меню"_s});
        // The order is checked before the subtitles because those are read by index: position 0 is
        // the queue, 1 the gate adjustment, 2 the new location.
        QCOMPARE(arrival.values(),
                 (QList<ArrivalMenuAction>{ArrivalMenuAction::queue, ArrivalMenuAction::adjustGate,
                                           ArrivalMenuAction::newLocation}));
        QCOMPARE(titlesOf(arrival),
                 (QStringList{u"📍 Став у чергу на в'їзд"_s, u"📍 Уточнити координати воріт"_s,
                              u"➕ Наступна точка маршруту"_s}));
        QCOMPARE(arrival.choices.at(0).subtitle,
                 u"Прибуття + час на локації. Точку в'їзду не чіпає (разово до воріт)."_s);
        QCOMPARE(arrival.choices.at(1).subtitle, u"Поставити/зсунути точку в'їзду тут"_s);
        QCOMPARE(arrival.choices.at(2).subtitle, u"Відкрити чергу маршруту (не окреме «Куди»)"_s);

        const DriverChoices<DepartureMenuAction> departure = ArrivalDepartureOptions::departure();
        QCOMPARE(departure.title, u"📤 ВІДБУВ — додаткові дії"_s);
        QCOMPARE(departure.notes, QStringList{u"Утримуйте кнопку ВІДБУВ для цього меню"_s});
        // Same pattern as for arrival, with two entries. The indexes used for the subtitles below
        // rely on this order.
        QCOMPARE(departure.values(),
                 (QList<DepartureMenuAction>{DepartureMenuAction::adjustExit,
                                             DepartureMenuAction::addPlannedStop}));
        QCOMPARE(titlesOf(departure),
                 (QStringList{u"📤 Уточнити точку ВИЇЗДУ"_s, u"➕ Наступна точка в маршруті"_s}));
        QCOMPARE(departure.choices.at(0).subtitle,
                 u"Якщо виїзд на карті всередині терміналу — поставте тут"_s);
        QCOMPARE(departure.choices.at(1).subtitle, u"Додати одну або кілька зупинок наперед"_s);
    }

    void theFarFromEntryQuestion_data()
    {
        using Choices = QList<FarFromEntryPinChoice>;
        QTest::addColumn<bool>("probablyInside");
        QTest::addColumn<double>("metres");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<Choices>("order");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<DriverTone>("correctEntryTone");
        // 96.6 metres is shown as 97, and 151.4 in the next row as 151, so the distance is rounded
        // to the nearest metre and not cut off.
        QTest::newRow("at the gate, far from the stored point")
            << false << 96.6 << u"📍 Далеко від збережених воріт"_s
            << u"GPS ~97 м від точки в'їзду в базі. Можна виправити pin для інших водіїв — або "
               u"позначити паркінг."_s
            << Choices{FarFromEntryPinChoice::correctEntry, FarFromEntryPinChoice::markParking,
                       FarFromEntryPinChoice::skip}
            << QStringList{u"📥 Виправити точку В'ЇЗДУ — тут"_s,
                           u"🅿️ Я на паркінгу / всередині двору"_s,
                           u"Лише статус ПРИБУВ"_s}
            << DriverTone::green;
        // When the driver is probably in the yard, correcting the entry moves from first place to
        // last and turns from green to grey, so that moving the shared entry point is no longer
        // the leading choice. The skip entry gets another title too.
        QTest::newRow("probably inside the yard")
            << true << 151.4 << u"📍 Ви всередині — не ворота?"_s
            << u"GPS ~151 м від в'їзду в базі. Середина двору ≠ точка в'їзду. Оберіть "
               u"паркінг/статус або явно «виправити ENTRY», якщо ви на воротах."_s
            << Choices{FarFromEntryPinChoice::markParking, FarFromEntryPinChoice::skip,
                       FarFromEntryPinChoice::correctEntry}
            << QStringList{u"🅿️ Я на паркінгу / всередині двору"_s,
                           u"Лише статус (без нової точки)"_s, u"📥 Виправити точку В'ЇЗДУ — тут"_s}
            << DriverTone::grey;
    }
    void theFarFromEntryQuestion()
    {
        QFETCH(bool, probablyInside);
        QFETCH(double, metres);
        QFETCH(QString, title);
        QFETCH(QString, explanation);
        // Spells out the list type because the short alias in the data function is local to it.
        // Both name the same type, which QFETCH requires of a column.
        QFETCH(QList<FarFromEntryPinChoice>, order);
        QFETCH(QStringList, titles);
        QFETCH(DriverTone, correctEntryTone);
        // The double blank in the name is deliberate: the name must come back unchanged as the
        // first note, with the explanation as the second.
        const DriverChoices<FarFromEntryPinChoice> dialog
            = FarFromEntryPinView::dialog(u"Delta  Terminal"_s, probablyInside, metres);
        QCOMPARE(dialog.title, title);
        QCOMPARE(dialog.notes, (QStringList{u"Delta  Terminal"_s, explanation}));
        QCOMPARE(dialog.values(), order);
        QCOMPARE(titlesOf(dialog), titles);
        // Looked up by value instead of by index, because the position of each choice depends on
        // whether the driver is probably inside.
        QCOMPARE(dialog.find(FarFromEntryPinChoice::correctEntry)->tone, correctEntryTone);
        QCOMPARE(dialog.find(FarFromEntryPinChoice::correctEntry)->subtitle,
                 u"Тільки якщо ви саме на стоп-лінії в'їзду"_s);
        QCOMPARE(dialog.find(FarFromEntryPinChoice::markParking)->subtitle,
                 u"Не чіпати ворота — точка для планера / AUTO"_s);
        QCOMPARE(dialog.find(FarFromEntryPinChoice::skip)->subtitle,
                 probablyInside ? u"Ви всередині — ENTRY pin не рухаємо"_s
                                : u"Без нової точки в базі"_s);
    }
};

// Runs the tests with a core application and no window system, which is enough since only values
// are compared. The class is defined in a source file, so its generated meta-object code has to be
// included below, after the class; Qt Test finds the private slots through it.
QTEST_GUILESS_MAIN(TestLocationHub)
#include "tst_location_hub.moc"
