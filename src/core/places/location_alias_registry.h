#pragma once

#include "core/models/gates/gate_definition.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <utility>

class PreferenceStore;

// Which names denote one place, as learnt on this device and from the other devices: drivers
// and office staff write a place in many ways ("RWG", "RWG Terminal", the name a map service
// gives it). Names form alias groups under a group key (the normalised key of the group's first
// name); pairs of names a driver declared different places are kept too, so that they are never
// proposed as one place again.
//
// samePlace is the same-place hook of the location key rules (GateLoader), asked in the middle
// of comparisons: it reads memory only. The composition root holds the one registry of the
// process; every change is written through to the preference store at once.
class LocationAliasRegistry
{
public:
    static constexpr QStringView groupsKey = u"location_aliases_v1";
    static constexpr QStringView differentPairsKey = u"location_alias_different_v1";

    // Group names (location ids in practice) with their alias names, in order.
    using RemoteGroups = QList<std::pair<QString, QStringList>>;

    explicit LocationAliasRegistry(PreferenceStore &preferences);

    // Reads the stored groups and pairs once; later calls do nothing. Stored values that cannot
    // be read are skipped and overwritten by the next change.
    void ensureLoaded();
    [[nodiscard]] bool isLoaded() const { return m_loaded; }

    // Whether both names belong to one place as far as the registry knows: equal keys, or
    // keys of one alias group. A name without a key is no place.
    [[nodiscard]] bool samePlace(QStringView a, QStringView b) const;
    // The names of the name's group with its key; empty when the name has no group.
    [[nodiscard]] QStringList aliasesFor(QStringView name) const;

    // Puts the names into one group under the primary name's key, taking in whole every group
    // that one of the names heads. A primary name without a key merges nothing.
    void mergeAsSame(const QStringList &names, const QString &primary);
    // Stores the two names as different places.
    void rememberDifferentPlaces(const QString &a, const QString &b);
    // Adds the pulled alias names to the groups of their group names; groups are not merged
    // with each other here.
    void importRemote(const RemoteGroups &groups);
    // Adds the name the user typed and the name of the map service to the group of a place just
    // saved.
    void recordOsmAndUserNames(const QString &locationName, const QString &osmName,
                               const QString &userName);
    // At most one existing name that is likely the same place as the new name (scored by name,
    // and by where their pins lie when pins are given), never one declared different, one of
    // another numbered unit or function, or one already known as the same place.
    [[nodiscard]] QStringList suggestDuplicates(const QStringList &existingNames,
                                                const QList<GateDefinition> &gates,
                                                const QString &newName) const;

private:
    struct Group
    {
        QString key;
        QStringList aliases; // as written, trimmed, each once
    };

    [[nodiscard]] const Group *findGroup(const QString &key) const;
    // The group under the key, created at the end when there is none.
    Group &groupFor(const QString &key);
    [[nodiscard]] static QString pairText(const QString &keyA, const QString &keyB);
    void rebuildAliasIndex();
    void persist();

    PreferenceStore &m_preferences;
    QList<Group> m_groups; // in the order the groups were made
    QHash<QString, qsizetype> m_groupPositions; // group key -> position in m_groups
    QHash<QString, QString> m_aliasIndex; // normalised key -> group key
    QSet<QString> m_differentPairs; // "keyA|keyB", the smaller key first
    bool m_loaded = false;
};
