#include "board_journal_local_store.h"

#include "core/platform/clock.h"
#include "core/platform/preference_store.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString keyPrefix = u"board_journal_v1:"_s;

QString companyPrefix(const QString &companyId)
{
    return keyPrefix + companyId.trimmed().toLower() + u':';
}

BoardJournalEntry markedLocal(BoardJournalEntry entry)
{
    entry.localOnly = true;
    return entry;
}

// A stored list; a missing, empty or undecodable value is an empty list.
QList<BoardJournalEntry> decodeList(const std::optional<QString> &text, const QDateTime &now)
{
    QList<BoardJournalEntry> entries;
    if (!text || text->isEmpty())
        return entries;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return entries;
    const QJsonArray items = document.array();
    for (const QJsonValue &item : items) {
        if (item.isObject())
            entries.append(markedLocal(BoardJournalEntry::fromRow(item.toObject(), now)));
    }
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

std::optional<QString> textOf(const std::optional<PreferenceStore::Value> &value)
{
    if (!value)
        return std::nullopt;
    const QString *text = std::get_if<QString>(&*value);
    return text ? std::optional(*text) : std::nullopt;
}

} // namespace

void BoardJournalLocalStore::sortNewestFirst(QList<BoardJournalEntry> &entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.entryAt > b.entryAt; });
}

BoardJournalLocalStore::BoardJournalLocalStore(PreferenceStore &preferences, Clock &clock)
    : m_preferences(preferences), m_clock(clock)
{
}

QString BoardJournalLocalStore::unitKey(const QString &companyId, const QString &unitType,
                                        const QString &unitLabel)
{
    return companyPrefix(companyId) + unitType.trimmed().toLower() + u':'
           + unitLabel.trimmed().toUpper();
}

BoardJournalEntry BoardJournalLocalStore::append(const BoardJournalEntry &entry)
{
    const QDateTime now = m_clock.now();
    BoardJournalEntry copy = markedLocal(entry);
    if (copy.id.isEmpty())
        copy.id = u"local-"_s + QString::number(now.toMSecsSinceEpoch());
    // One atomic step, so that two appends for the same unit do not lose one another.
    m_preferences.update(unitKey(entry.companyId, entry.unitType, entry.unitLabel),
                         [&copy, &now](const std::optional<PreferenceStore::Value> &current)
                             -> std::optional<PreferenceStore::Value> {
                             QList<BoardJournalEntry> entries = decodeList(textOf(current), now);
                             entries.prepend(copy);
                             return encodeList(entries, now);
                         });
    return copy;
}

QList<BoardJournalEntry> BoardJournalLocalStore::load(const QString &companyId,
                                                      const QString &unitLabel,
                                                      const QString &unitType) const
{
    return decodeList(m_preferences.string(unitKey(companyId, unitType, unitLabel)), m_clock.now());
}

QList<BoardJournalEntry> BoardJournalLocalStore::loadAllForCompany(const QString &companyId) const
{
    QList<BoardJournalEntry> entries;
    const QStringList keys = m_preferences.keys(companyPrefix(companyId));
    for (const QString &key : keys)
        entries.append(decodeList(m_preferences.string(key), m_clock.now()));
    sortNewestFirst(entries);
    return entries.mid(0, companyLimit);
}

void BoardJournalLocalStore::saveAll(const QString &companyId,
                                     const QList<BoardJournalEntry> &entries,
                                     const QString &unitLabel, const QString &unitType)
{
    const QString key = unitKey(companyId, unitType, unitLabel);
    if (entries.isEmpty())
        m_preferences.remove(key);
    else
        m_preferences.setString(key, encodeList(entries, m_clock.now()));
}

void BoardJournalLocalStore::remove(const BoardJournalEntry &entry)
{
    const QDateTime now = m_clock.now();
    m_preferences.update(unitKey(entry.companyId, entry.unitType, entry.unitLabel),
                         [&entry, &now](const std::optional<PreferenceStore::Value> &current)
                             -> std::optional<PreferenceStore::Value> {
                             QList<BoardJournalEntry> entries = decodeList(textOf(current), now);
                             entries.removeIf([&entry](const BoardJournalEntry &kept) {
                                 return kept.id == entry.id;
                             });
                             if (entries.isEmpty())
                                 return std::nullopt;
                             return encodeList(entries, now);
                         });
}
