/*
 * Keeps board journal entries in the preference store, one JSON list per unit, plus one shared
 * list of entries set aside with a reason. Reading decodes a list, marks its entries as local and
 * sorts them newest first. append, remove and setAside read and write inside one update of the
 * store, and hand on what could not be read so that it can be kept aside before the list is
 * overwritten. saveAll replaces a unit's list without reading it.
 */
#include "board_journal_local_store.h"

#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"
#include "core/platform/unreadable_value.h"
#include "offline_logging.h"
#include "stored_object_list.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Changing this prefix would leave the lists already stored under it out of reach.
const QString keyPrefix = u"board_journal_v1:"_s;

QString companyPrefix(const QString &companyId)
{
    // The closing colon keeps company "ab" from matching the keys of company "abc".
    return keyPrefix + companyId.trimmed().toLower() + u':';
}

BoardJournalEntry markedLocal(BoardJournalEntry entry)
{
    // Set on reading as well as on writing, so the flag does not depend on what the stored row
    // says.
    entry.localOnly = true;
    return entry;
}

// The entries of a stored list, newest first. A missing or empty value is an empty list; what
// cannot be read is left out and named in *problem.
QList<BoardJournalEntry> decodeList(const std::optional<PreferenceStore::Value> &stored,
                                    const QDateTime &now, QString *problem = nullptr)
{
    StoredObjectList list;
    const QList<QJsonObject> &objects = list.read(stored);
    if (problem)
        *problem = list.problem();
    QList<BoardJournalEntry> entries;
    entries.reserve(objects.size());
    for (const QJsonObject &object : objects)
        entries.append(markedLocal(BoardJournalEntry::fromRow(object, now)));
    BoardJournalLocalStore::sortNewestFirst(entries);
    return entries;
}

QString encodeList(const QList<BoardJournalEntry> &entries, const QDateTime &now)
{
    QJsonArray items;
    for (const BoardJournalEntry &entry : entries)
        items.append(entry.toLocalJson(now));
    return QString::fromUtf8(QJsonDocument(items).toJson(QJsonDocument::Compact));
}

// The unit's list to store: nullopt removes the key of an emptied list.
std::optional<PreferenceStore::Value> storedForm(const QList<BoardJournalEntry> &entries,
                                                 const QDateTime &now)
{
    if (entries.isEmpty())
        return std::nullopt;
    return encodeList(entries, now);
}

bool takeOut(QList<BoardJournalEntry> &entries, const QString &id)
{
    // Every entry with this id is taken out, and the result tells whether there was at least one.
    return entries.removeIf([&id](const BoardJournalEntry &kept) { return kept.id == id; }) > 0;
}

} // namespace

void BoardJournalLocalStore::sortNewestFirst(QList<BoardJournalEntry> &entries)
{
    // The sort is stable, so entries with the same time keep their order; a newly appended one,
    // put in front, stays ahead of older ones with an equal time.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.entryAt > b.entryAt; });
}

BoardJournalLocalStore::BoardJournalLocalStore(PreferenceStore &preferences, Clock &clock)
    : m_preferences(preferences)
    , m_clock(clock)
{
}

QString BoardJournalLocalStore::newLocalId()
{
    return u"local-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString BoardJournalLocalStore::unitKey(const QString &companyId, const QString &unitType,
                                        const QString &unitLabel)
{
    // Company " Acme ", type "Truck" and label "t12" give "board_journal_v1:acme:truck:T12".
    // Callers that differ only in case or outer spaces reach the same list.
    return companyPrefix(companyId) + unitType.trimmed().toLower() + u':'
        + unitLabel.trimmed().toUpper();
}

QString BoardJournalLocalStore::setAsideKey()
{
    // An underscore follows "v1" here where the unit keys have a colon, so loadAllForCompany does
    // not pick this list up.
    return u"board_journal_v1_set_aside"_s;
}

std::optional<BoardJournalEntry> BoardJournalLocalStore::append(const BoardJournalEntry &entry)
{
    const QDateTime now = m_clock.now();
    BoardJournalEntry copy = markedLocal(entry);
    // The id is settled before the update, so the stored entry and the copy returned to the caller
    // carry the same one.
    if (copy.id.isEmpty())
        copy.id = newLocalId();
    // One atomic step, so that two appends for the same unit do not lose one another.
    const bool stored = UnreadableValue::rewrite(
        m_preferences, unitKey(entry.companyId, entry.unitType, entry.unitLabel),
        [&copy, &now](const std::optional<PreferenceStore::Value> &current) {
            UnreadableValue::Rewrite rewrite;
            // What decodeList could not read goes into the rewrite, because the new value holds
            // only the entries it could decode.
            QList<BoardJournalEntry> entries = decodeList(current, now, &rewrite.unreadable);
            entries.prepend(copy);
            rewrite.value = encodeList(entries, now);
            return rewrite;
        });
    if (!stored) {
        qCWarning(lcOffline).noquote()
            << u"[Offline] board journal entry %1 could not be kept"_s.arg(copy.id);
        return std::nullopt;
    }
    return copy;
}

QList<BoardJournalEntry> BoardJournalLocalStore::load(const QString &companyId,
                                                      const QString &unitLabel,
                                                      const QString &unitType) const
{
    // unitKey takes the type before the label, the reverse of this method's parameters; all are
    // strings, so a mix-up would still compile.
    return decodeList(m_preferences.value(unitKey(companyId, unitType, unitLabel)), m_clock.now());
}

QList<BoardJournalEntry> BoardJournalLocalStore::loadAllForCompany(const QString &companyId) const
{
    QList<BoardJournalEntry> entries;
    const QStringList keys = m_preferences.keys(companyPrefix(companyId));
    for (const QString &key : keys)
        entries.append(decodeList(m_preferences.value(key), m_clock.now()));
    // Each unit's list is sorted only within itself, so the joined list is sorted again before the
    // cut; otherwise the limit could drop newer entries of a later unit.
    sortNewestFirst(entries);
    return entries.mid(0, companyLimit);
}

bool BoardJournalLocalStore::saveAll(const QString &companyId,
                                     const QList<BoardJournalEntry> &entries,
                                     const QString &unitLabel, const QString &unitType)
{
    const QString key = unitKey(companyId, unitType, unitLabel);
    // An emptied list loses its key instead of being stored as "[]", as storedForm does for the
    // other writers.
    if (entries.isEmpty())
        return m_preferences.remove(key);
    return m_preferences.setString(key, encodeList(entries, m_clock.now()));
}

bool BoardJournalLocalStore::remove(const BoardJournalEntry &entry)
{
    const QDateTime now = m_clock.now();
    bool removed = false;
    const bool stored = UnreadableValue::rewrite(
        m_preferences, unitKey(entry.companyId, entry.unitType, entry.unitLabel),
        [&](const std::optional<PreferenceStore::Value> &current) {
            UnreadableValue::Rewrite rewrite;
            QList<BoardJournalEntry> entries = decodeList(current, now, &rewrite.unreadable);
            removed = takeOut(entries, entry.id);
            // The list is written back even when the id was not found.
            rewrite.value = storedForm(entries, now);
            return rewrite;
        });
    // False when the id was not in the list, even if the write itself succeeded.
    return stored && removed;
}

bool BoardJournalLocalStore::setAside(const BoardJournalEntry &entry, const QString &reason)
{
    const QDateTime now = m_clock.now();
    const QString key = unitKey(entry.companyId, entry.unitType, entry.unitLabel);
    const QString asideKey = setAsideKey();
    bool moved = false;
    // Both keys change in one update, so the entry cannot end up in both lists or in neither
    // because only one write went through.
    const bool stored
        = m_preferences.updateKeys({key, asideKey}, [&](const PreferenceStore::Values &current) {
              PreferenceStore::Values writes;
              QString unreadable;
              QList<BoardJournalEntry> entries = decodeList(current.value(key), now, &unreadable);
              // A missing value reads as an empty list without a problem, so a reported problem
              // means there is a value to dereference.
              if (!unreadable.isEmpty())
                  UnreadableValue::keepAside(writes, key, *current.value(key), unreadable);
              moved = takeOut(entries, entry.id);
              // The unit's key is written only when an entry left it or its unreadable part was
              // put aside; otherwise it stays as it is.
              if (moved || !unreadable.isEmpty())
                  writes.insert(key, storedForm(entries, now));
              // An entry no longer in its unit's list adds no record, so setting the same entry
              // aside twice does not list it twice.
              if (!moved)
                  return writes;
              StoredObjectList aside;
              QList<QJsonObject> setAside = aside.read(current.value(asideKey));
              if (!aside.problem().isEmpty())
                  UnreadableValue::keepAside(writes, asideKey, *current.value(asideKey),
                                             aside.problem());
              // The record is built from the caller's entry, not from the stored one; only the id
              // has to match.
              QJsonObject record = markedLocal(entry).toLocalJson(now);
              record.insert(u"reason"_s, reason);
              record.insert(u"setAsideAt"_s, JsonFields::dateTimeText(now.toUTC()));
              setAside.append(record);
              writes.insert(asideKey, aside.write(setAside));
              return writes;
          });
    // True only when the entry was found and the update of both lists was stored.
    return stored && moved;
}

QList<QJsonObject> BoardJournalLocalStore::setAsideEntries() const
{
    StoredObjectList aside;
    // The key names no company, so this returns the entries set aside for every company, and a
    // problem in reading them is not reported.
    return aside.read(m_preferences.value(setAsideKey()));
}
