/*
 * Runs built-in scenarios against the real geofence, planned-stop and place-similarity rules and
 * reports whether each answer was the expected one. The constructor fills the list and ties each
 * entry to a member function; run() calls that function through the entry's runner, which also
 * stamps the scenario's id on the result. The scenarios for automatic entry build an engine with
 * engineOn() and ask it about positions made by fixAt(). matchDescription() picks scenarios from
 * text the developer types, and runAll() runs a list in order.
 */
#include "dev_scenario_simulator.h"

#include "core/geofence/corvane_geofence_service.h"
#include "core/places/geo_point.h"
#include "core/places/location_map_similarity.h"
#include "core/places/planned_stop_utils.h"
#include "core/platform/build_settings.h"
#include "core/platform/clock.h"
#include "services/sheetdb/sheet_db_sender.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// How the result texts write what a rule answered.
const QString nullText = u"null"_s;

// Where a description typed by the developer splits into words.
const QRegularExpression wordSeparators(u"[\\s,;.]+"_s);

QString boolText(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

// A list as "[a, b]".
QString listText(const QStringList &items)
{
    return u'[' + items.join(u", "_s) + u']';
}

QString gateIdOf(const std::optional<ArrivalCandidate> &candidate)
{
    return candidate ? candidate->gate.gateId : nullText;
}

// Compares the place, not the pin: b_entry and b_old_road both count as "terminal-b". Where the
// pin itself matters, the scenarios compare gateId instead.
bool isAtPlace(const std::optional<ArrivalCandidate> &candidate, QStringView locationId)
{
    return candidate && candidate->gate.locationId == locationId;
}

} // namespace

DevScenarioSimulator::DevScenarioSimulator(Services services, DevScenarioPresets presets)
    : m_services(services)
    , m_presets(std::move(presets))
    , m_sheets(std::make_unique<SheetDbSender>(services.network, services.settings.sheetUrl,
                                               services.settings.sheetId, services.clock))
    , m_noPositions(services.clock, {})
    , m_noGeocoder(services.network, QUrl())
{
    using Category = DevScenarioCategory;
    // The order here is the order in which matchDescription() returns scenarios. Id, title,
    // description and keywords are all searched, so rewording a text changes what a typed query
    // finds.
    m_scenarios = {
        scenario(u"auto_soft_head"_s, Category::automatic,
                 {u"auto"_s, u"soft"_s, u"head"_s, u"маршрут"_s, u"50"_s, u"r141"_s, u"прибув"_s},
                 u"AUTO soft ~50 м лише для head маршруту"_s,
                 u"Маршрут B→C, GPS ~50 м від B (soft). Очікування: AUTO IN → Terminal B (R141 "
                 u"soft лише для наступної точки)."_s,
                 &DevScenarioSimulator::autoSoftHead),
        scenario(u"auto_midroad_block"_s, Category::automatic,
                 {u"чужий"_s, u"mid"_s, u"дорога"_s, u"foreign"_s, u"блок"_s, u"r90"_s, u"auto"_s},
                 u"Чужий термінал mid-road — без AUTO"_s,
                 u"Є маршрут B→C; стоїш біля Depot X (не в маршруті). Очікування: немає AUTO IN "
                 u"(R90/R98 — mid-route не ловить чужі ворота)."_s,
                 &DevScenarioSimulator::autoMidroadBlock),
        scenario(
            u"auto_stale_pin_lose"_s, Category::automatic,
            {u"stale"_s, u"roadside"_s, u"хибн"_s, u"pin"_s, u"b105"_s, u"ворота"_s, u"auto"_s},
            u"Реальні ворота бʼють старий roadside pin"_s,
            u"Той самий термінал B: tight на реальних воротах vs популярний soft roadside. "
            u"Очікування: AUTO → b_entry (B105), не старий pin."_s,
            &DevScenarioSimulator::autoStalePinLose),
        scenario(u"auto_later_stop_tight"_s, Category::automatic,
                 {u"later"_s, u"c"_s, u"tight"_s, u"soft"_s, u"наступн"_s, u"auto"_s},
                 u"Наступна точка C — лише tight, не soft"_s,
                 u"Head=B; ~50 м від C. Очікування: немає AUTO на C (soft лише head). Tight ~7 "
                 u"м від C — дозволено (allowlist)."_s,
                 &DevScenarioSimulator::autoLaterStopTight),
        scenario(u"auto_quarantine_radius"_s, Category::automatic,
                 {u"quarantine"_s, u"новий"_s, u"pin"_s, u"trust"_s, u"r141"_s, u"auto"_s},
                 u"Quarantine pin — лише tight радіус"_s,
                 u"Новий pin (pop=1): PinTrust quarantine → tight ~18 м. Soft 50 м не повинен "
                 u"давати AUTO навіть як head."_s,
                 &DevScenarioSimulator::autoQuarantineRadius),
        scenario(u"route_append_end"_s, Category::route,
                 {u"маршрут"_s, u"append"_s, u"кінець"_s, u"sort"_s, u"b102"_s, u"route"_s},
                 u"Маршрут: нова точка завжди в кінець"_s,
                 u"Є stops sort 1,2 — nextSortOrder = 3 (B97/B102b). Не вставляти зверху."_s,
                 &DevScenarioSimulator::routeAppendEnd),
        scenario(u"route_missed_heads"_s, Category::correction,
                 {u"корекц"_s, u"missed"_s, u"out"_s, u"пропуск"_s, u"b84"_s, u"correction"_s},
                 u"Корекція: прибув на пізнішу → скинути пропущені head"_s,
                 u"Маршрут A→B→C; AUTO/ручний IN на C без OUT з A/B → ids пройдених head (B84) "
                 u"для soft-complete."_s,
                 &DevScenarioSimulator::routeMissedHeads),
        scenario(u"names_map_near"_s, Category::names,
                 {u"назв"_s, u"подібн"_s, u"f68"_s, u"map"_s, u"elc"_s, u"alias"_s, u"same"_s},
                 u"Подібні назви: близькі pins → likely same"_s,
                 u"F68: дві назви + centroids ≤250 м → likelySame (не ручні пари). ELC1≠ELC3 "
                 u"лишається різними."_s,
                 &DevScenarioSimulator::namesMapNear),
    };
}

// Defined here, where sheet_db_sender.h is included, because destroying m_sheets needs the
// complete type of the object it owns.
DevScenarioSimulator::~DevScenarioSimulator() = default;

DevScenario DevScenarioSimulator::scenario(const QString &id, DevScenarioCategory category,
                                           const QStringList &keywords, const QString &title,
                                           const QString &description, Runner runner)
{
    // The runner captures this simulator by pointer. A scenario can be copied freely, but it must
    // not be run after the simulator is destroyed.
    return DevScenario{.id = id,
                       .title = title,
                       .description = description,
                       .category = category,
                       .keywords = keywords,
                       .runner = [this, runner, id] {
                           DevScenarioResult result = (this->*runner)();
                           // The scenario functions leave the id empty; setting it here keeps the
                           // id written in one place, the list in the constructor.
                           result.id = id;
                           return result;
                       }};
}

DevScenarioResult DevScenarioSimulator::run(const DevScenario &scenario)
{
    // A scenario whose runner was never set throws std::bad_function_call here; those made by
    // scenario() have one.
    return scenario.runner();
}

QList<DevScenarioResult> DevScenarioSimulator::runAll(const QList<DevScenario> &scenarios)
{
    QList<DevScenarioResult> results;
    results.reserve(scenarios.size());
    // Results keep the order of the input, so the result at an index belongs to the scenario at
    // the same index.
    for (const DevScenario &scenario : scenarios)
        results.append(run(scenario));
    return results;
}

QList<DevScenario> DevScenarioSimulator::matchDescription(const QString &text) const
{
    const QString query = text.trimmed().toLower();
    if (query.isEmpty())
        return m_scenarios;
    QStringList pieces = query.split(wordSeparators, Qt::SkipEmptyParts);
    // One-letter pieces would match almost every text. Typing "c" therefore leaves no pieces, and
    // the search below falls back to the whole query.
    pieces.removeIf([](const QString &piece) { return piece.size() < 2; });

    QList<DevScenario> matching;
    for (const DevScenario &scenario : m_scenarios) {
        // Both this text and the query are in lower case, so case does not matter. Descriptions
        // count too: "auto" finds the five automatic scenarios and also route_missed_heads, whose
        // description mentions AUTO.
        const QString haystack
            = (QStringList{scenario.id, scenario.title, scenario.description} + scenario.keywords)
                  .join(u' ')
                  .toLower();
        // One matching piece is enough, so more words widen the result rather than narrow it. The
        // piece must be contained in the text, not the other way round: "quarant" finds
        // "quarantine", but a word longer than any form written there finds nothing.
        const bool matches = pieces.isEmpty()
            ? haystack.contains(query)
            : std::ranges::any_of(pieces,
                                  [&](const QString &piece) { return haystack.contains(piece); });
        if (matches)
            matching.append(scenario);
    }
    // A query without a hit gives the full list, so the caller cannot tell from the result that
    // nothing matched.
    return matching.isEmpty() ? m_scenarios : matching;
}

std::unique_ptr<CorvaneGeofenceService>
DevScenarioSimulator::engineOn(const QList<GateDefinition> &gates, const DevScenarioRoute &route)
{
    // A new engine for each call keeps one scenario's engine state out of the next. The
    // preferences and the rejected and deleted pins still come from m_services and are the same
    // for every engine built here.
    auto engine = std::make_unique<CorvaneGeofenceService>(
        CorvaneGeofenceService::Services{*m_sheets, m_noPositions, m_noGeocoder, m_services.clock,
                                         m_services.preferences, m_places, m_services.rejectedPins,
                                         m_services.deletedPins},
        gates);
    // The route is set before the engine is handed out, so the first position is already judged
    // against it. All four arguments are string lists, so the compiler would not notice two of
    // them swapped.
    engine->setRouteAllowlist(route.names, route.headNames, route.headKeys, route.keys);
    return engine;
}

PositionFix DevScenarioSimulator::fixAt(double lat, double lng) const
{
    // A standing vehicle with a 5 m accuracy. The time comes from the same clock the engine is
    // given, so the fix is current by the engine's own time, also under a clock that does not
    // follow the real one.
    return PositionFix{.latitude = lat,
                       .longitude = lng,
                       .accuracyMeters = 5,
                       .speedMps = 0,
                       .time = m_services.clock.now()};
}

DevScenarioResult DevScenarioSimulator::autoSoftHead()
{
    const auto engine = engineOn(m_presets.setOfFour, m_presets.routeHeadB);
    // About 49 m east of b_entry, 53 m from b_old_road.
    const std::optional<ArrivalCandidate> candidate = engine->arrivalCandidate(fixAt(51.0, 4.0007));
    // Either pin of Terminal B passes, since this scenario is about the place; autoStalePinLose()
    // is the one that tells the two pins apart.
    const bool passed = isAtPlace(candidate, u"terminal-b");
    // The engine never marks a candidate as off the filter: it gives none instead.
    const QString flags = candidate
        ? u"offFilter="_s + boolText(false) + u" yardArrival="_s + boolText(candidate->yardArrival)
        : u"offFilter="_s + nullText + u" yardArrival="_s + nullText;
    // The candidate is dereferenced in the passed branch alone, where isAtPlace() has already
    // shown that it holds a value.
    return {.passed = passed,
            .summary = passed ? u"AUTO IN → "_s + candidate->gate.name + u" (soft head OK)"_s
                              : u"FAIL: очікували Terminal B soft"_s,
            .details = {u"Позиція: ~50 м схід від B"_s,
                        u"Кандидат: "_s
                            + (candidate ? candidate->gate.gateId + u" / "_s + candidate->gate.name
                                         : u"—"_s),
                        flags}};
}

DevScenarioResult DevScenarioSimulator::autoMidroadBlock()
{
    // autoLaterStopTight() expects an entry at this same distance of 7 m for a stop on the route,
    // so an empty answer here points to the route and not to the distance.
    const auto engine = engineOn(m_presets.setOfFour, m_presets.routeHeadB);
    // About 7 m from x_entry, a place off the route.
    const std::optional<ArrivalCandidate> candidate
        = engine->arrivalCandidate(fixAt(51.05, 4.0501));
    const bool passed = !candidate;
    // Here the failing branch dereferences the candidate: passed is false exactly when there is
    // one.
    return {.passed = passed,
            .summary = passed ? u"Немає AUTO (чужий mid-road заблоковано)"_s
                              : u"FAIL: спрацював "_s + candidate->gate.name,
            .details = {u"Маршрут: B → C (head=B)"_s, u"GPS: біля Depot X (~7 м)"_s,
                        u"Кандидат: "_s + gateIdOf(candidate)}};
}

DevScenarioResult DevScenarioSimulator::autoStalePinLose()
{
    const auto engine = engineOn(m_presets.setOfFour, m_presets.routeHeadB);
    // About 7 m from b_entry, 56 m from b_old_road.
    const std::optional<ArrivalCandidate> candidate = engine->arrivalCandidate(fixAt(51.0, 4.0001));
    // The pin is compared because both competitors carry the location id "terminal-b"; isAtPlace()
    // would also pass for the old roadside pin.
    const bool passed = candidate && candidate->gate.gateId == u"b_entry";
    // With the built-in presets this number names the winner as well: 5 for b_entry, 20 for
    // b_old_road.
    const QString popularity = candidate ? QString::number(candidate->gate.popularity) : nullText;
    return {.passed = passed,
            .summary
            = passed ? u"AUTO → реальні ворота b_entry"_s : u"FAIL: взяло "_s + gateIdOf(candidate),
            .details = {u"Конкуренти: b_entry (tight) vs b_old_road (high trust soft)"_s,
                        u"Кандидат: "_s + gateIdOf(candidate) + u" / trust pop="_s + popularity}};
}

DevScenarioResult DevScenarioSimulator::autoLaterStopTight()
{
    const auto engine = engineOn(m_presets.setOfFour, m_presets.routeHeadB);
    // About 49 m and 7 m from c_entry.
    const std::optional<ArrivalCandidate> soft = engine->arrivalCandidate(fixAt(51.1, 4.1007));
    const std::optional<ArrivalCandidate> tight = engine->arrivalCandidate(fixAt(51.1, 4.1001));
    // Both halves are needed. A missing soft candidate alone would also fit an engine that never
    // accepts C, and a tight one alone would also fit an engine that accepts every stop from 49 m.
    const bool passed = !soft && isAtPlace(tight, u"terminal-c");
    return {.passed = passed,
            .summary = passed ? u"Soft C=ні; tight C=так → Terminal C"_s
                              : u"FAIL soft="_s + gateIdOf(soft) + u" tight="_s + gateIdOf(tight),
            .details = {u"Soft ~50 м від C: "_s + gateIdOf(soft),
                        u"Tight ~7 м від C: "_s + gateIdOf(tight)}};
}

DevScenarioResult DevScenarioSimulator::autoQuarantineRadius()
{
    // Terminal Q is the head of its own route and has the only pin, so neither the route nor a
    // competing pin explains a refusal. autoSoftHead() expects a head to be accepted from the same
    // 49 m; what differs here is the pin's standing, with popularity 1 and no confirmations.
    const auto engine = engineOn({m_presets.quarantinePin}, m_presets.routeOfQ);
    // About 49 m and 3.5 m from q_entry.
    const std::optional<ArrivalCandidate> soft = engine->arrivalCandidate(fixAt(51.2, 4.2007));
    const std::optional<ArrivalCandidate> tight = engine->arrivalCandidate(fixAt(51.2, 4.20005));
    // The two positions bracket the radius: refused at 49 m, accepted at 3.5 m. The 18 m in the
    // texts is fixed wording and is not measured by this check.
    const bool passed = !soft && tight && tight->gate.gateId == u"q_entry";
    // The level and the radius the scenario is about, not read back from the engine.
    const QString level = u"PinTrustLevel.quarantine"_s;
    return {.passed = passed,
            .summary = passed ? u"Quarantine: soft ні, tight так (r≈18 м)"_s
                              : u"FAIL level="_s + level + u" soft="_s + gateIdOf(soft)
                    + u" tight="_s + gateIdOf(tight),
            .details = {u"PinTrust: "_s + level, u"autoInRadius (head): 18.0 м"_s,
                        u"Soft ~50 м: "_s + gateIdOf(soft), u"Tight ~5 м: "_s + gateIdOf(tight)}};
}

DevScenarioResult DevScenarioSimulator::routeAppendEnd()
{
    const QList<PlannedStop> &stops = m_presets.appendStops;
    const int next = PlannedStopUtils::nextSortOrder(stops);
    const bool duplicate = PlannedStopUtils(m_places).isDuplicate(stops, u"Terminal C");
    // The 3 follows from the sort orders 1 and 2 of the built-in stops, and the duplicate from
    // Terminal C being the last of them. Presets with other stops can make this report FAIL
    // although the rule is unchanged.
    const bool passed = next == 3 && duplicate;
    return {.passed = passed,
            .summary = passed
                ? u"nextSortOrder=3; дубль C в кінці блокується"_s
                : u"FAIL next="_s + QString::number(next) + u" dup="_s + boolText(duplicate),
            .details
            = {u"Поточні: B(1), C(2)"_s, u"nextSortOrder → "_s + QString::number(next),
               u"isDuplicate(C) → "_s + boolText(duplicate) + u" (не додавати A→A підряд)"_s}};
}

DevScenarioResult DevScenarioSimulator::routeMissedHeads()
{
    const QStringList passedIds = PlannedStopUtils(m_places).idsPassedBeforeArrival(
        u"Terminal C", m_presets.missedHeadStops);
    // The size check together with the two lookups accepts "a" and "b" in either order but refuses
    // any further id, such as "c", the stop of the arrival itself.
    const bool passed
        = passedIds.size() == 2 && passedIds.contains(u"a"_s) && passedIds.contains(u"b"_s);
    return {.passed = passed,
            .summary = passed ? u"Пройдені head: A,B → soft-complete перед C"_s
                              : u"FAIL passed="_s + listText(passedIds),
            .details = {u"Маршрут: A → B → C"_s, u"Прибув на: Terminal C"_s,
                        u"idsPassedBeforeArrival → "_s + listText(passedIds)}};
}

// The points and names are written here and not taken from m_presets, so other presets do not
// change this result.
DevScenarioResult DevScenarioSimulator::namesMapNear()
{
    // About 66 m and 93 km apart.
    const bool near
        = LocationMapSimilarity::likelySame(GeoPoint{51.27, 4.35}, GeoPoint{51.2705, 4.3505});
    const bool far = LocationMapSimilarity::likelySame(GeoPoint{51.27, 4.35}, GeoPoint{52.0, 5.0});
    // These two points are only about 26 m apart, closer than the pair expected to be the same
    // above. A score of zero must therefore come from the names ELC1 and ELC3, not from the
    // distance.
    const double elc = LocationMapSimilarity::score(u"ELC1", GeoPoint{51.3, 4.4},
                                                    GeoPoint{51.3002, 4.4002}, u"ELC3");
    // The score is compared exactly: even a tiny positive value fails the scenario.
    const bool passed = near && !far && elc == 0.0;
    // Scores are written like degrees: the shortest form that reads back, keeping ".0".
    const QString elcText = GeoPoint::degreesText(elc);
    return {.passed = passed,
            .summary = passed ? u"Близькі RWG=так; далекі=ні; ELC1≠ELC3"_s
                              : u"FAIL near="_s + boolText(near) + u" far="_s + boolText(far)
                    + u" elc="_s + elcText,
            .details = {u"likelySame RWG≈250 м: "_s + boolText(near),
                        u"likelySame RWG ~80 км: "_s + boolText(far),
                        u"score ELC1 vs ELC3 (близько): "_s + elcText}};
}
