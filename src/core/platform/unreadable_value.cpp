/*
 * Replaces a stored value through the store's updateKeys() and, when the change reports the old
 * value as unreadable, puts a copy of it into the same set of writes. The copy's key ends in a
 * hash of the value's JSON form, so keeping the same value of the same key again writes to the
 * same place. jsonOf() supplies that form for both the hash and the kept record.
 */
#include "unreadable_value.h"

#include "logging.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QJsonValue jsonOf(const PreferenceStore::Value &value)
{
    return std::visit(
        [](const auto &v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QStringList>)
                return QJsonArray::fromStringList(v);
            else
                return QJsonValue(v);
        },
        value);
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QString UnreadableValue::asideKey(const QString &key, const PreferenceStore::Value &value)
{
    // QJsonDocument takes an object or an array at its top level, so a bare string or number has
    // to be wrapped before hashing.
    const QByteArray content = compact({{u"value"_s, jsonOf(value)}});
    const QByteArray digest = QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex();
    // Sixteen hex digits keep 64 of the 160 bits of the SHA-1 digest.
    return u"unreadable_v1:"_s + key + u':' + QString::fromLatin1(digest.left(16));
}

void UnreadableValue::keepAside(PreferenceStore::Values &writes, const QString &key,
                                const PreferenceStore::Value &value, const QString &reason)
{
    const QString aside = asideKey(key, value);
    const QJsonObject record{{u"key"_s, key}, {u"reason"_s, reason}, {u"value"_s, jsonOf(value)}};
    writes.insert(aside, QString::fromUtf8(compact(record)));
    qCWarning(lcPrefs).noquote() << u"[Prefs] %1 cannot be read (%2); kept as %3"_s.arg(key, reason,
                                                                                        aside);
}

bool UnreadableValue::rewrite(PreferenceStore &store, const QString &key, const Change &change)
{
    return store.updateKeys({key}, [&](const PreferenceStore::Values &current) {
        const std::optional<PreferenceStore::Value> stored = current.value(key);
        const Rewrite rewritten = change(stored);
        PreferenceStore::Values writes{{key, rewritten.value}};
        // An absent key has nothing to copy, whatever reason the change gives.
        if (stored && !rewritten.unreadable.isEmpty())
            keepAside(writes, key, *stored, rewritten.unreadable);
        return writes;
    });
}
