#pragma once

#include <QHash>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

// The key-value preference store: local state that outlives the program (session,
// drafts, caches, the offline queue). Keys are opaque text. Several processes of the
// program may share one store, so a read-modify-write goes through update().
class PreferenceStore
{
public:
    using Value = std::variant<QString, bool, qint64, QStringList>;
    // Gets the current value (nullopt when the key is absent) and returns the new one;
    // nullopt removes the key.
    using Updater = std::function<std::optional<Value>(const std::optional<Value> &current)>;
    // Values by key; nullopt stands for an absent key (read) or a key to remove (written).
    using Values = QHash<QString, std::optional<Value>>;
    // Gets the current values of the keys asked for and returns what to write, under those
    // keys or others.
    using MultiUpdater = std::function<Values(const Values &current)>;

    // Held while it lives; see tryLock().
    class Lock
    {
    public:
        virtual ~Lock() = default;
    };

    PreferenceStore() = default;
    PreferenceStore(const PreferenceStore &) = delete;
    PreferenceStore &operator=(const PreferenceStore &) = delete;
    virtual ~PreferenceStore() = default;

    [[nodiscard]] virtual std::optional<Value> value(const QString &key) const = 0;
    virtual bool setValue(const QString &key, const Value &value) = 0;
    virtual bool remove(const QString &key) = 0;
    // Keys that start with prefix (all keys for an empty prefix), sorted.
    [[nodiscard]] virtual QStringList keys(const QString &prefix = {}) const = 0;
    // Runs fn on the key's value and stores its result as one atomic step, so that no
    // other writer's change to the key is lost. False when nothing could be committed, also
    // when the current value could not be read: a value is never replaced unseen.
    virtual bool update(const QString &key, const Updater &fn) = 0;
    // The same for several keys at once: either every write fn returns is stored, or none.
    // This default is atomic within one process only; a store that processes share overrides it.
    virtual bool updateKeys(const QStringList &keys, const MultiUpdater &fn);

    // A lock that one holder at a time has among everyone who uses this store, held while the
    // returned object lives; null when someone else holds it. A process that ends holding it,
    // killed or crashed, loses it at once. This default serves the users of this object; a
    // store that processes share overrides it. The lock must not outlive the store.
    [[nodiscard]] virtual std::unique_ptr<Lock> tryLock(const QString &name);

    // Typed access: a value of another type reads as absent.
    [[nodiscard]] std::optional<QString> string(const QString &key) const;
    [[nodiscard]] std::optional<bool> boolean(const QString &key) const;
    [[nodiscard]] std::optional<qint64> integer(const QString &key) const;
    [[nodiscard]] std::optional<QStringList> stringList(const QString &key) const;

    bool setString(const QString &key, const QString &value) { return setValue(key, value); }
    bool setBool(const QString &key, bool value) { return setValue(key, value); }
    bool setInt(const QString &key, qint64 value) { return setValue(key, value); }
    bool setStringList(const QString &key, const QStringList &value)
    {
        return setValue(key, value);
    }

private:
    class HeldName;
    QSet<QString> m_heldLocks; // of the default tryLock()
};

Q_DECLARE_METATYPE(PreferenceStore::Value)
