/*
 * Builds typed reads, a multi-key update and named locks on the virtual value(), setValue() and
 * remove(). The locks are names in a set inside the store object, so they hold only among users of
 * that object.
 */
#include "preference_store.h"

namespace {

template<typename T> std::optional<T> valueAs(const std::optional<PreferenceStore::Value> &value)
{
    // A type mismatch is not converted: a stored qint64 1 read as bool gives nullopt.
    if (value) {
        if (const T *typed = std::get_if<T>(&*value))
            return *typed;
    }
    return std::nullopt;
}

} // namespace

// A name taken in the holding store's set until the holder lets go.
class PreferenceStore::HeldName final : public Lock
{
public:
    // The name must not be in the set yet, which tryLock() checks; otherwise the first holder to
    // go would free it for both.
    HeldName(QSet<QString> &held, QString name)
        : m_held(held)
        , m_name(std::move(name))
    {
        m_held.insert(m_name);
    }
    ~HeldName() override { m_held.remove(m_name); }

private:
    QSet<QString> &m_held;
    QString m_name;
};

bool PreferenceStore::updateKeys(const QStringList &keys, const MultiUpdater &fn)
{
    Values current;
    for (const QString &key : keys)
        current.insert(key, value(key));
    const Values writes = fn(current);
    bool stored = true;
    // The write stands left of && so that an earlier failure does not skip it.
    for (auto it = writes.cbegin(); it != writes.cend(); ++it)
        stored = (it.value() ? setValue(it.key(), *it.value()) : remove(it.key())) && stored;
    return stored;
}

std::unique_ptr<PreferenceStore::Lock> PreferenceStore::tryLock(const QString &name)
{
    // Not reentrant: a holder that asks again for its own name also gets null.
    if (m_heldLocks.contains(name))
        return nullptr;
    return std::make_unique<HeldName>(m_heldLocks, name);
}

std::optional<QString> PreferenceStore::string(const QString &key) const
{
    return valueAs<QString>(value(key));
}

std::optional<bool> PreferenceStore::boolean(const QString &key) const
{
    return valueAs<bool>(value(key));
}

std::optional<qint64> PreferenceStore::integer(const QString &key) const
{
    return valueAs<qint64>(value(key));
}

std::optional<QStringList> PreferenceStore::stringList(const QString &key) const
{
    return valueAs<QStringList>(value(key));
}
