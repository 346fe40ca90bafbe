/*
 * Keeps groups of names that mean one place, and pairs of names the user's answers hold apart, and
 * proposes an existing name that a new one may duplicate. The group list is the master copy; the
 * alias index and group positions are derived from it for fast lookups. Each change therefore
 * loads the stored state first, edits the list, rebuilds the index if groups changed, and writes
 * everything back. The const lookups do not load, so stored groups count only once ensureLoaded or
 * a changing method has run.
 */
#include "location_alias_registry.h"

#include "core/models/common/json_fields.h"
#include "core/models/places/location_keys.h"
#include "core/platform/preference_store.h"
#include "location_map_similarity.h"
#include "location_name_filter.h"
#include "location_name_similarity.h"
#include "pin_territory.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

[[nodiscard]] QString keyOf(QStringView name)
{
    return LocationKeys::normalizeLocationKey(name);
}

// Duplicates are found by exact text, so spellings that differ only in case are both kept, in
// order of arrival.
void addName(QStringList &names, const QString &name)
{
    if (!name.isEmpty() && !names.contains(name))
        names.append(name);
}

[[nodiscard]] bool containsIgnoringCase(const QStringList &names, const QString &name)
{
    return std::any_of(names.cbegin(), names.cend(), [&name](const QString &known) {
        return known.compare(name, Qt::CaseInsensitive) == 0;
    });
}

[[nodiscard]] QString compactJson(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

// Works on its own copy, so sorting for storage leaves the order of aliases in the group
// unchanged.
[[nodiscard]] QStringList sorted(QStringList names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// The existing name as proposed: without trailing role words when a usable name is left.
[[nodiscard]] QString proposedForm(const QString &name)
{
    return LocationNameFilter::canonicalLocationDisplay(name).value_or(name);
}

} // namespace

LocationAliasRegistry::LocationAliasRegistry(PreferenceStore &preferences)
    : m_preferences(preferences)
{
}

// Missing or unreadable stored text adds nothing and is no error. The flag is set even then, so
// the store is read once and later changes in memory are not mixed with a second read.
void LocationAliasRegistry::ensureLoaded()
{
    if (m_loaded)
        return;
    const QString groups = m_preferences.string(groupsKey.toString()).value_or(QString());
    if (const std::optional<QJsonObject> object = JsonFields::parseObject(groups)) {
        // A JSON object is walked in key order, so after a load the groups stand in that order,
        // which matters when two of them claim the same alias. The stored keys are used as they
        // are, without being normalised again.
        for (auto it = object->constBegin(); it != object->constEnd(); ++it) {
            Group &group = groupFor(it.key());
            for (const QJsonValue &alias : it.value().toArray())
                addName(group.aliases, JsonFields::text(alias));
        }
    }
    const QString pairs = m_preferences.string(differentPairsKey.toString()).value_or(QString());
    const QJsonDocument pairsDocument = QJsonDocument::fromJson(pairs.toUtf8());
    if (pairsDocument.isArray()) {
        m_differentPairs.clear();
        for (const QJsonValue &pair : pairsDocument.array())
            m_differentPairs.insert(JsonFields::text(pair));
    }
    // Lookups go through the index, not the list, so groups just read would stay unknown without
    // this.
    rebuildAliasIndex();
    m_loaded = true;
}

bool LocationAliasRegistry::samePlace(QStringView a, QStringView b) const
{
    const QString keyA = keyOf(a);
    const QString keyB = keyOf(b);
    if (keyA.isEmpty() || keyB.isEmpty())
        return false;
    if (keyA == keyB)
        return true;
    // A key found in no group stands for itself, so two different unknown keys stay apart. With
    // aliases b and c both indexed under group a, both sides give a and the names match.
    const QString groupA = m_aliasIndex.value(keyA, keyA);
    return groupA == m_aliasIndex.value(keyB, keyB) && m_groupPositions.contains(groupA);
}

QStringList LocationAliasRegistry::aliasesFor(QStringView name) const
{
    const QString key = keyOf(name);
    const QString groupKey = m_aliasIndex.value(key, key);
    const Group *group = findGroup(groupKey);
    // Falls back to a group whose own key is the name's key when the indexed group is not found.
    if (!group)
        group = findGroup(key);
    if (!group)
        return {};
    QStringList names = group->aliases;
    // The group's key is added too, so the result can hold a normalised form beside the names as
    // written.
    addName(names, group->key);
    return names;
}

void LocationAliasRegistry::mergeAsSame(const QStringList &names, const QString &primary)
{
    ensureLoaded();
    const QString groupKey = keyOf(primary);
    // A group without a key would take in every name merged under a primary without one.
    if (groupKey.isEmpty())
        return;
    QStringList members = groupFor(groupKey).aliases;
    addName(members, primary.trimmed());
    for (const QString &name : names)
        addName(members, name.trimmed());
    // The loop appends to members, so it walks a copy. Names gained from an absorbed group are
    // thus not followed to further groups.
    const QStringList snapshot = members;
    for (const QString &member : snapshot) {
        const QString memberKey = keyOf(member);
        // The target group is itself found under this key and must not be erased.
        if (memberKey == groupKey)
            continue;
        const auto other = std::find_if(m_groups.begin(), m_groups.end(),
                                        [&](const Group &g) { return g.key == memberKey; });
        if (other == m_groups.end())
            continue;
        // The aliases are taken over before the erase, which ends the life of the group they
        // belong to. Merging group b with aliases B and B2 under a leaves a with B and B2 added,
        // and b gone.
        for (const QString &alias : std::as_const(other->aliases))
            addName(members, alias);
        m_groups.erase(other);
    }
    // The group is looked up anew because the erasures may have shifted the list, making an
    // earlier reference useless.
    groupFor(groupKey).aliases = members;
    rebuildAliasIndex();
    persist();
}

void LocationAliasRegistry::rememberDifferentPlaces(const QString &a, const QString &b)
{
    ensureLoaded();
    const QString keyA = keyOf(a);
    const QString keyB = keyOf(b);
    if (keyA.isEmpty() || keyB.isEmpty())
        return;
    // Only the set of pairs changes: names already in one group stay together, and samePlace does
    // not consult the pairs. Their use is to silence suggestDuplicates.
    m_differentPairs.insert(pairText(keyA, keyB));
    persist();
}

void LocationAliasRegistry::importRemote(const RemoteGroups &groups)
{
    ensureLoaded();
    for (const auto &[groupName, aliases] : groups) {
        const QString key = keyOf(groupName);
        if (key.isEmpty())
            continue;
        // The reference holds for this round only, since the next groupFor may append and move the
        // list. The import only adds names; existing groups and aliases stay.
        Group &group = groupFor(key);
        addName(group.aliases, groupName.trimmed());
        for (const QString &alias : aliases)
            addName(group.aliases, alias.trimmed());
    }
    rebuildAliasIndex();
    persist();
}

void LocationAliasRegistry::recordOsmAndUserNames(const QString &locationName,
                                                  const QString &osmName, const QString &userName)
{
    ensureLoaded();
    const QString key = keyOf(locationName);
    if (key.isEmpty())
        return;
    // The location name alone chooses the group; the other two names join it as aliases, and empty
    // ones are dropped by addName.
    Group &group = groupFor(key);
    addName(group.aliases, locationName.trimmed());
    addName(group.aliases, userName.trimmed());
    addName(group.aliases, osmName.trimmed());
    rebuildAliasIndex();
    persist();
}

QStringList LocationAliasRegistry::suggestDuplicates(const QStringList &existingNames,
                                                     const QList<GateDefinition> &gates,
                                                     const QString &newName) const
{
    // A name of fewer than three characters or a bare role word names no place of its own.
    const QString name = newName.trimmed();
    if (!PinTerritory::isLocationMergeCandidateName(name))
        return {};
    // With gates at hand, candidates are scored by position and location id as well as by name;
    // without them by name alone.
    const bool byMap = !gates.isEmpty();
    const std::optional<GeoPoint> centroid
        = byMap ? LocationMapSimilarity::centroidForName(name, gates) : std::nullopt;
    const QString locationId = byMap
        ? LocationMapSimilarity::locationIdForName(name, gates).value_or(QString())
        : QString();
    const QString key = keyOf(name);
    const QStringList knownAliases = aliasesFor(name);

    QString best;
    double bestScore = 0;
    for (const QString &existing : existingNames) {
        const QString candidate = existing.trimmed();
        if (candidate.isEmpty() || candidate.compare(name, Qt::CaseInsensitive) == 0
            || !PinTerritory::isLocationMergeCandidateName(candidate))
            continue;
        const QString shown = proposedForm(candidate);
        // These tests come before the scoring, so a pair the user declared different, or one
        // already known as the same place, is not proposed however high it would score.
        if (LocationNameFilter::looksLikePinRoleLabel(shown)
            || m_differentPairs.contains(pairText(key, keyOf(candidate)))
            || LocationNameSimilarity::refuseMerge(name, candidate)
            || containsIgnoringCase(knownAliases, candidate) || samePlace(name, candidate))
            continue;
        const double score = byMap
            ? LocationMapSimilarity::score(
                name, centroid, LocationMapSimilarity::centroidForName(candidate, gates), candidate,
                locationId,
                LocationMapSimilarity::locationIdForName(candidate, gates).value_or(QString()))
            : LocationNameSimilarity::score(name, candidate);
        // The strict comparison with the best score keeps the earlier name on a tie, so the order
        // of existingNames matters.
        if (score >= LocationMapSimilarity::likelySameScore && score > bestScore) {
            best = shown;
            bestScore = score;
        }
    }
    // A candidate that differs from the new name can still become equal to it once its role words
    // are dropped, and is then no proposal.
    if (best.isEmpty() || best.compare(name, Qt::CaseInsensitive) == 0)
        return {};
    return {best};
}

const LocationAliasRegistry::Group *LocationAliasRegistry::findGroup(const QString &key) const
{
    // The pointer leads into the list and holds only until groups are added or removed.
    const auto position = m_groupPositions.constFind(key);
    return position == m_groupPositions.cend() ? nullptr : &m_groups.at(*position);
}

LocationAliasRegistry::Group &LocationAliasRegistry::groupFor(const QString &key)
{
    // Searches the list itself, because the index lags behind while groups are being loaded or
    // merged.
    const auto found = std::find_if(m_groups.begin(), m_groups.end(),
                                    [&key](const Group &group) { return group.key == key; });
    if (found != m_groups.end())
        return *found;
    m_groups.append(Group{key, {}});
    return m_groups.last();
}

QString LocationAliasRegistry::pairText(const QString &keyA, const QString &keyB)
{
    // The smaller key goes first, so both orders of a question give one entry: b with a and a with
    // b are both "a|b".
    return keyA < keyB ? keyA + u'|' + keyB : keyB + u'|' + keyA;
}

// Later groups win a key that several groups claim.
void LocationAliasRegistry::rebuildAliasIndex()
{
    // Positions are list indexes, so they must be renewed after any append or erase. Insertion
    // overwrites: if group c comes before group a, and a has an alias with key c, then c leads to
    // a; in the reverse order it leads to c.
    m_groupPositions.clear();
    m_aliasIndex.clear();
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        const Group &group = m_groups.at(i);
        m_groupPositions.insert(group.key, i);
        m_aliasIndex.insert(group.key, group.key);
        for (const QString &alias : group.aliases) {
            const QString aliasKey = keyOf(alias);
            if (!aliasKey.isEmpty())
                m_aliasIndex.insert(aliasKey, group.key);
        }
    }
}

void LocationAliasRegistry::persist()
{
    QJsonObject groups;
    for (const Group &group : std::as_const(m_groups))
        groups.insert(group.key, QJsonArray::fromStringList(sorted(group.aliases)));
    // A set has no fixed order; sorting makes the stored text depend on the content alone.
    const QStringList pairs
        = sorted(QStringList(m_differentPairs.cbegin(), m_differentPairs.cend()));
    m_preferences.setString(groupsKey.toString(), compactJson(QJsonDocument(groups)));
    m_preferences.setString(differentPairsKey.toString(),
                            compactJson(QJsonDocument(QJsonArray::fromStringList(pairs))));
}
