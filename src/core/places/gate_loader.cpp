/*
 * Turns terminal rows into the list of gates and decides which names mean the same place. Each row
 * is parsed into a gate or dropped; the gates are then grouped by place and role, close ones in a
 * group are merged, and exits standing beside an entry are removed. The matching methods compare
 * keys and names, with an optional hook as the last resort. Display names and types come from
 * profile tables whose keys are trimmed and in lower case, so each lookup has to prepare its key
 * in the same way.
 */
#include "gate_loader.h"

#include "core/models/common/enum_names.h"
#include "geo_point.h"
#include "location_name_filter.h"
#include "place_distances.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

using namespace Qt::StringLiterals;

// Tries the built-in comparison first and the hook only when that fails. The hook is asked about
// key with key, name with key, key with name and name with name, stopping at the first yes; pairs
// with a blank name are skipped.
bool GateLoader::locationKeysMatch(QStringView a, QStringView b, QStringView displayA,
                                   QStringView displayB) const
{
    const QStringView nameA = displayA.trimmed();
    const QStringView nameB = displayB.trimmed();
    if (keysOrDisplaysMatch(a, b, nameA, nameB, true))
        return true;
    const SamePlaceHook &hook = m_samePlaceHook;
    if (!hook)
        return false;
    return hook(a, b) || (!nameA.isEmpty() && hook(nameA, b))
        || (!nameB.isEmpty() && hook(a, nameB))
        || (!nameA.isEmpty() && !nameB.isEmpty() && hook(nameA, nameB));
}

// Answers whether a gate belongs to the destination by trying its key, then the place part of its
// name, then its display name, and last the destination's name against the gate's key. An empty
// destination key sets no limit, so every gate matches.
bool GateLoader::gateMatchesDestination(const GatePlace &gate, QStringView destinationKey,
                                        QStringView destinationDisplay) const
{
    if (destinationKey.isEmpty())
        return true;
    const QStringView gateKey = gate.locationKey;
    // Gate names are built as place, em dash, sign, so "Склад — Док" is compared as "Склад".
    // Without a dash indexOf() gives -1, and left() then returns the whole name.
    const QStringView name = QStringView(gate.name).left(gate.name.indexOf(u'\u2014')).trimmed();
    const QStringView display = QStringView(gate.displayName).trimmed();
    const QStringView destination = destinationDisplay.trimmed();
    if (locationKeysMatch(gateKey, destinationKey, {}, destination))
        return true;
    // The name is turned into a key with slug(), so that a gate stored under another location id
    // can still match by its name.
    if (!name.isEmpty() && locationKeysMatch(slug(name), destinationKey, name, destination))
        return true;
    if (!display.isEmpty()
        && locationKeysMatch(slug(display), destinationKey, display, destination))
        return true;
    return !destination.isEmpty()
        && locationKeysMatch(slug(destination), gateKey, destination, name);
}

void GateLoader::setSamePlaceHook(SamePlaceHook hook)
{
    m_samePlaceHook = std::move(hook);
}

// Returns the normalized name when it says enough; a weak one is looked up among the profiles,
// first by its slug and then in lower case. The result is empty when no profile has a better name,
// so callers must expect that.
QString GateLoader::displayLocationName(QStringView name) const
{
    const QString display = LocationNameFilter::normalizeDisplay(name);
    if (!LocationNameFilter::isWeakLocationLabel(display))
        return display;
    for (const QString &id : {slug(display), display.toLower()}) {
        const QString profile = m_profileDisplayById.value(id);
        if (!profile.isEmpty() && !LocationNameFilter::isWeakLocationLabel(profile))
            return profile;
    }
    return {};
}

QString GateLoader::displayLocationNameFromGate(const GateDefinition &gate) const
{
    const QString fromName = displayLocationName(gate.name);
    const QString id = gate.locationId.trimmed().toLower();
    if (!fromName.isEmpty() || id.isEmpty())
        return fromName;
    const QString profile = m_profileDisplayById.value(id);
    // The profile's name goes through the same check, so a weak one does not slip in by way of the
    // id.
    return profile.isEmpty() ? fromName : displayLocationName(profile);
}

// Replaces the whole table: profiles absent from the new map are forgotten. Entries with a blank
// id or name are left out, so an empty value from a lookup means that there is no profile.
void GateLoader::setLocationProfileNames(const QHash<QString, QString> &displayNameById)
{
    QHash<QString, QString> names;
    for (auto it = displayNameById.cbegin(); it != displayNameById.cend(); ++it) {
        const QString id = it.key().trimmed().toLower();
        if (!id.isEmpty() && !it.value().trimmed().isEmpty())
            names.insert(id, LocationNameFilter::normalizeDisplay(it.value()));
    }
    m_profileDisplayById.swap(names);
}

// Replaces the table of types in the same way; the codes are only trimmed, with their letter case
// kept.
void GateLoader::setLocationProfileTypes(const QHash<QString, QString> &typeCodeById)
{
    QHash<QString, QString> types;
    for (auto it = typeCodeById.cbegin(); it != typeCodeById.cend(); ++it) {
        const QString id = it.key().trimmed().toLower();
        const QString code = it.value().trimmed();
        if (!id.isEmpty() && !code.isEmpty())
            types.insert(id, code);
    }
    m_profileTypeById.swap(types);
}

std::optional<QString> GateLoader::locationProfileType(QStringView locationId) const
{
    const auto found = m_profileTypeById.constFind(locationId.trimmed().toString().toLower());
    return found == m_profileTypeById.cend() ? std::nullopt : std::optional(*found);
}

// Changes one profile and leaves the rest of the table alone. A blank name is ignored and does not
// erase the known one.
void GateLoader::patchLocationProfileName(QStringView locationId, QStringView displayName)
{
    const QString id = locationId.trimmed().toString().toLower();
    const QString display = LocationNameFilter::normalizeDisplay(displayName);
    if (!id.isEmpty() && !display.isEmpty())
        m_profileDisplayById.insert(id, display);
}

// A gate without a location id stands as a place of its own under its gate id, so it is not
// grouped with other such gates just because their location is blank.
QString GateLoader::locationKey(const GateDefinition &gate)
{
    return gate.locationId.isEmpty() ? gate.gateId : gate.locationId;
}

GateRole GateLoader::parseRole(QStringView word)
{
    // "пarking" begins with a Cyrillic "п": a keyboard layout slip that stood in real rows.
    static const QHash<QString, GateRole> roleByWord{
        {u"exit"_s, GateRole::exit},
        {u"out"_s, GateRole::exit},
        {u"виїзд"_s, GateRole::exit},
        {u"queue"_s, GateRole::queue},
        {u"черга"_s, GateRole::queue},
        {u"parking"_s, GateRole::parking},
        {u"паркінг"_s, GateRole::parking},
        {u"пarking"_s, GateRole::parking},
        {u"office"_s, GateRole::office},
        {u"офіс"_s, GateRole::office},
        {u"inspection"_s, GateRole::inspection},
        {u"інспекція"_s, GateRole::inspection},
        {u"dock"_s, GateRole::dock},
        {u"док"_s, GateRole::dock},
        {u"блок"_s, GateRole::dock},
        {u"custom"_s, GateRole::custom},
        {u"other"_s, GateRole::custom},
        {u"інше"_s, GateRole::custom},
        {u"свій"_s, GateRole::custom},
    };
    // Case and outer spaces do not matter. An unknown or missing word becomes an entry, so each
    // row gets a role.
    return roleByWord.value(word.trimmed().toString().toLower(), GateRole::entry);
}

namespace {

// Upper limit for a pin's pull on a merged position: a popularity of 5000 weighs as 999.
constexpr int maxMergeWeight = 999;

// gateMatchesDestination() cuts a gate's name at this dash, so the two must change together.
const QString gateNameSeparator = u" \u2014 "_s;

[[nodiscard]] QString roleSign(GateRole role)
{
    switch (role) {
    case GateRole::entry:
        return u"В'їзд"_s;
    case GateRole::exit:
        return u"Виїзд"_s;
    case GateRole::queue:
        return u"Черга"_s;
    case GateRole::parking:
        return u"Паркінг"_s;
    case GateRole::office:
        return u"Офіс"_s;
    case GateRole::inspection:
        return u"Інспекція"_s;
    case GateRole::dock:
        return u"Док"_s;
    case GateRole::custom:
        // Shares the return below. With no default label, a compiler that warns about enums can
        // point out a role added later.
        break;
    }
    return u"Свій тип"_s;
}

// The values of one terminal row that the loader reads, taken in one pass over the row. Every
// value is read as text; absent keys count as absent values.
class TerminalRow
{
public:
    // The values index the array of a row, so fieldCount must stay last. Names ending in Column
    // stand for the snake_case spelling of the same value.
    enum Field {
        coordinates,
        locationName,
        terminalName,
        locationId,
        gateRole,
        gateId,
        popularity,
        confirmCount,
        confirmCountColumn,
        rejectCount,
        rejectCountColumn,
        uniqueDrivers,
        uniqueDriversColumn,
        pointLabel,
        pointLabelColumn,
        fieldCount,
    };

    explicit TerminalRow(const QVariantMap &row)
    {
        static const QHash<QString, Field> fieldByKey{
            {u"coordinates"_s, coordinates},
            {u"locationName"_s, locationName},
            {u"terminalName"_s, terminalName},
            {u"locationId"_s, locationId},
            {u"gateRole"_s, gateRole},
            {u"gateId"_s, gateId},
            {u"popularity"_s, popularity},
            {u"confirmCount"_s, confirmCount},
            {u"confirm_count"_s, confirmCountColumn},
            {u"rejectCount"_s, rejectCount},
            {u"reject_count"_s, rejectCountColumn},
            {u"uniqueDrivers"_s, uniqueDrivers},
            {u"unique_drivers"_s, uniqueDriversColumn},
            {u"pointLabel"_s, pointLabel},
            {u"point_label"_s, pointLabelColumn},
        };
        // Walks the row's own entries and ignores unknown keys, which takes one hash lookup per
        // entry.
        for (auto it = row.cbegin(); it != row.cend(); ++it) {
            const auto field = fieldByKey.constFind(it.key());
            if (field != fieldByKey.cend())
                m_values[*field] = it.value();
        }
    }

    [[nodiscard]] QString text(Field field) const { return m_values[field].toString().trimmed(); }
    // The first of the two fields whose value is not empty.
    [[nodiscard]] QString firstText(Field field, Field alternative) const
    {
        const QString first = text(field);
        return first.isEmpty() ? text(alternative) : first;
    }
    [[nodiscard]] std::optional<int> integer(Field field) const
    {
        bool ok = false;
        // Text that is not a whole number, the empty text of an absent field included, gives no
        // value and not 0, so the caller can choose its own fallback.
        const int value = text(field).toInt(&ok);
        return ok ? std::optional<int>(value) : std::nullopt;
    }
    // A counter under its key, else under its column name, else 0.
    [[nodiscard]] int counter(Field field, Field column) const
    {
        // A 0 under the first key is a real value and ends the search; only a missing or
        // unreadable one leads to the column name.
        return integer(field).value_or(integer(column).value_or(0));
    }

private:
    std::array<QVariant, fieldCount> m_values{};
};

// The place-name rules run once per distinct name and key of a load: the crowd writes the same
// place into many rows.
class RowPlaceFilter
{
public:
    [[nodiscard]] bool isBlocked(const QString &place, const QString &key)
    {
        // The key is judged first, and a junk key settles it without judging the name. The two
        // verdicts are remembered apart, since the same text can pass one rule and fail the other.
        return verdict(m_junkKeys, key, LocationNameFilter::isJunkSeedLocationId)
            || verdict(m_weakNames, place, LocationNameFilter::isWeakLocationLabel);
    }

private:
    [[nodiscard]] static bool verdict(QHash<QString, bool> &known, const QString &text,
                                      bool (*rule)(QStringView))
    {
        const auto found = known.constFind(text);
        if (found != known.cend())
            return *found;
        const bool answer = rule(text);
        known.insert(text, answer);
        return answer;
    }

    QHash<QString, bool> m_junkKeys;
    QHash<QString, bool> m_weakNames;
};

// Builds a gate from a row, or nothing when the coordinates cannot be read, the place has no name,
// or the place filter blocks it. Missing details get fallbacks instead: the key comes from the
// name, the id from key and role, and the popularity is 1.
[[nodiscard]] std::optional<GateDefinition> parseRow(const TerminalRow &row,
                                                     RowPlaceFilter &placeFilter)
{
    const std::optional<GeoPoint> point = GeoPoint::fromText(row.text(TerminalRow::coordinates));
    const QString place = row.firstText(TerminalRow::locationName, TerminalRow::terminalName);
    if (!point || place.isEmpty())
        return std::nullopt;
    const QString idText = row.text(TerminalRow::locationId);
    const QString key = idText.isEmpty() ? GateLoader::slug(place) : idText;
    if (placeFilter.isBlocked(place, key))
        return std::nullopt;
    const GateRole role = GateLoader::parseRole(row.text(TerminalRow::gateRole));
    const QString gateIdText = row.text(TerminalRow::gateId);
    const QString label = row.firstText(TerminalRow::pointLabel, TerminalRow::pointLabelColumn);
    // A technical label is kept in pointLabel but does not appear in the gate's name, where the
    // sign of the role stands instead.
    const bool labelNamesPoint
        = !label.isEmpty() && !LocationNameFilter::isTechnicalGatePointLabel(label);
    return GateDefinition{
        .gateId = gateIdText.isEmpty() ? QString(key + u'_' + enumName(role)) : gateIdText,
        .name = place + gateNameSeparator + (labelNamesPoint ? label : roleSign(role)),
        .lat = point->lat,
        .lng = point->lng,
        .locationId = key,
        .role = role,
        .popularity = row.integer(TerminalRow::popularity).value_or(1),
        .pointLabel = label.isEmpty() ? std::nullopt : std::optional<QString>(label),
        .confirmCount = row.counter(TerminalRow::confirmCount, TerminalRow::confirmCountColumn),
        .rejectCount = row.counter(TerminalRow::rejectCount, TerminalRow::rejectCountColumn),
        .uniqueDrivers = row.counter(TerminalRow::uniqueDrivers, TerminalRow::uniqueDriversColumn),
    };
}

// Gates of one group or cluster, pointing into the list being merged.
using GateRefs = QList<const GateDefinition *>;

[[nodiscard]] double metersBetween(const GateDefinition &a, const GateDefinition &b)
{
    return greatCircleMeters({a.lat, a.lng}, {b.lat, b.lng});
}

// Works on its own copy of the pointers. The sort is stable, so equally popular gates keep their
// input order and the result does not vary between runs.
[[nodiscard]] GateRefs byPopularityDescending(GateRefs gates)
{
    std::stable_sort(gates.begin(), gates.end(),
                     [](const GateDefinition *a, const GateDefinition *b) {
                         return a->popularity > b->popularity;
                     });
    return gates;
}

// Each gate joins the cluster whose seed (its most popular gate) is nearest within 35 m, so
// two members of one cluster may lie up to 70 m apart. The members of a cluster come most
// popular first.
[[nodiscard]] QList<GateRefs> clusterByProximity(const GateRefs &group)
{
    if (group.size() < 2)
        return {group};
    QList<GateRefs> clusters;
    // Going from the most popular down makes the first member of each cluster its seed. Distances
    // are measured to that seed only, so a chain of close pins cannot stretch a cluster further
    // and further.
    for (const GateDefinition *gate : byPopularityDescending(group)) {
        qsizetype nearest = -1;
        double nearestMeters = PlaceDistances::samePinMeters;
        for (qsizetype i = 0; i < clusters.size(); ++i) {
            const double meters = metersBetween(*clusters[i].first(), *gate);
            // The first seed may lie exactly at the limit; a later one must be strictly nearer, so
            // a tie stays with the more popular seed. With seeds at 20 m and 12 m the gate joins
            // the second.
            if (meters <= nearestMeters && (nearest < 0 || meters < nearestMeters)) {
                nearest = i;
                nearestMeters = meters;
            }
        }
        if (nearest < 0)
            clusters.append({gate});
        else
            clusters[nearest].append(gate);
    }
    return clusters;
}

// The most popular gate's identity at the popularity-weighted centre of the cluster.
[[nodiscard]] GateDefinition popularityWeightedCentroid(const GateRefs &cluster)
{
    // Everything not recomputed below, such as id, name and label, comes from the first member, so
    // the cluster must arrive with its most popular gate in front.
    GateDefinition merged = *cluster.first();
    double weightSum = 0;
    double latSum = 0;
    double lngSum = 0;
    merged.popularity = 0;
    merged.confirmCount = 0;
    merged.rejectCount = 0;
    merged.uniqueDrivers = 0;
    for (const GateDefinition *gate : cluster) {
        // The lower limit gives a pin with popularity 0 or less a weight of 1, which also keeps
        // weightSum above zero for the division. Popularities 3 at latitude 50.0 and 1 at 50.4
        // give 200.4 / 4 = 50.1.
        const double weight = std::clamp(gate->popularity, 1, maxMergeWeight);
        weightSum += weight;
        latSum += weight * gate->lat;
        lngSum += weight * gate->lng;
        merged.popularity += gate->popularity;
        merged.confirmCount += gate->confirmCount;
        merged.rejectCount += gate->rejectCount;
        // The highest count is taken, not the sum, because the same driver may have been counted
        // at several of the pins.
        merged.uniqueDrivers = std::max(merged.uniqueDrivers, gate->uniqueDrivers);
    }
    merged.lat = latSum / weightSum;
    merged.lng = lngSum / weightSum;
    return merged;
}

// An exit cluster keeps its busiest pin where the drivers put it.
[[nodiscard]] GateDefinition mergeGroup(const GateRefs &cluster)
{
    if (cluster.size() == 1)
        return *cluster.first();
    const GateRefs sorted = byPopularityDescending(cluster);
    // The other exits of the cluster are dropped and their counters are not added to the one that
    // stays.
    if (sorted.first()->role == GateRole::exit)
        return *sorted.first();
    return popularityWeightedCentroid(sorted);
}

// Drops exit pins placed right next to an entry of their place that is at least as popular:
// taken at the entry they would end the visit as it starts.
void dropMisplacedExitGates(QList<GateDefinition> &gates)
{
    // Holds pointers into the list itself, so the list must not change until each gate has its
    // verdict.
    QHash<QString, GateRefs> entriesByKey;
    for (const GateDefinition &gate : std::as_const(gates)) {
        if (gate.role == GateRole::entry)
            entriesByKey[GateLoader::locationKey(gate)].append(&gate);
    }
    const auto misplaced = [&entriesByKey](const GateDefinition &gate) {
        if (gate.role != GateRole::exit)
            return false;
        const GateRefs entries = entriesByKey.value(GateLoader::locationKey(gate));
        const auto near
            = std::find_if(entries.begin(), entries.end(), [&gate](const GateDefinition *entry) {
                  return metersBetween(*entry, gate) < PlaceDistances::exitNextToEntryMeters;
              });
        // An equal popularity is enough to drop the exit; a more popular one stays even this close
        // to the entry.
        return near != entries.end() && gate.popularity <= (*near)->popularity;
    };
    // Decided before anything moves: the entries are consulted where they stand.
    QList<bool> keep;
    keep.reserve(gates.size());
    for (const GateDefinition &gate : std::as_const(gates))
        keep.append(!misplaced(gate));
    // Closes the gaps in place and keeps the order. With verdicts keep, drop, keep, the third gate
    // moves to index 1 and the list shrinks to two.
    qsizetype kept = 0;
    for (qsizetype i = 0; i < gates.size(); ++i) {
        if (!keep[i])
            continue;
        // A gate already in its place is left alone, which avoids moving it onto itself.
        if (kept != i)
            gates[kept] = std::move(gates[i]);
        ++kept;
    }
    gates.resize(kept);
}

} // namespace

QList<GateDefinition> GateLoader::fromTerminalRows(const QList<QVariantMap> &rows)
{
    QList<GateDefinition> gates;
    gates.reserve(rows.size());
    // Lives for this one load, so its remembered verdicts do not outlast the rows they were made
    // for.
    RowPlaceFilter placeFilter;
    for (const QVariantMap &row : rows) {
        if (std::optional<GateDefinition> gate = parseRow(TerminalRow(row), placeFilter))
            gates.append(std::move(*gate));
    }
    if (gates.isEmpty())
        return {};
    QList<GateDefinition> merged = mergeNearbyDuplicates(gates);
    // Runs after the merge, so an exit is compared with the summed popularity of an entry cluster
    // and with its final position.
    dropMisplacedExitGates(merged);
    return merged;
}

// Merges only within a place and role, so an entry and an exit at the same spot both stay. The
// result lists the groups in the order in which they first appear in the input; inside a group the
// clusters come by their seeds' popularity.
QList<GateDefinition> GateLoader::mergeNearbyDuplicates(const QList<GateDefinition> &gates)
{
    // Each gate's group (place and role), numbered in the order of the groups' first members.
    QHash<std::pair<QString, int>, qsizetype> groupByKey;
    groupByKey.reserve(gates.size());
    QList<qsizetype> groupOf;
    groupOf.reserve(gates.size());
    for (const GateDefinition &gate : gates) {
        const auto key = std::make_pair(locationKey(gate), int(gate.role));
        qsizetype group = groupByKey.value(key, -1);
        if (group < 0) {
            // The present number of groups serves as the next index, so the numbers run from 0
            // without gaps.
            group = groupByKey.size();
            groupByKey.insert(key, group);
        }
        groupOf.append(group);
    }
    QList<qsizetype> order(gates.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indices, not gates, to bring each group together. Groups 0, 1, 0 give the order 0, 2,
    // 1; stability keeps the input order inside a group.
    std::stable_sort(order.begin(), order.end(),
                     [&groupOf](qsizetype a, qsizetype b) { return groupOf[a] < groupOf[b]; });

    QList<GateDefinition> merged;
    merged.reserve(groupByKey.size());
    for (auto first = order.cbegin(); first != order.cend();) {
        const auto end = std::find_if(first, order.cend(), [&](qsizetype index) {
            return groupOf[index] != groupOf[*first];
        });
        // A gate alone in its group is copied as it stands, without building clusters.
        if (end - first == 1) {
            merged.append(gates[*first]);
        } else {
            GateRefs group;
            // The pointers refer to the caller's list, which stays unchanged while the clusters
            // are merged into new gates.
            for (auto member = first; member != end; ++member)
                group.append(&gates[*member]);
            for (const GateRefs &cluster : clusterByProximity(group))
                merged.append(mergeGroup(cluster));
        }
        // Jumps to the start of the next group; each run holds at least one gate, so the loop
        // ends.
        first = end;
    }
    return merged;
}
