#pragma once

#include "memory_preference_store.h"

// An in-memory store whose writes can be refused, as a disk that is full or a transaction that
// does not commit: a refused write, of one key or several, changes nothing and reports false.
class RefusingPreferenceStore final : public PreferenceStore
{
public:
    bool refuseWrites = false;

    [[nodiscard]] std::optional<Value> value(const QString &key) const override
    {
        return m_store.value(key);
    }
    bool setValue(const QString &key, const Value &value) override
    {
        return !refuseWrites && m_store.setValue(key, value);
    }
    bool remove(const QString &key) override { return !refuseWrites && m_store.remove(key); }
    [[nodiscard]] QStringList keys(const QString &prefix = {}) const override
    {
        return m_store.keys(prefix);
    }
    bool update(const QString &key, const Updater &fn) override
    {
        return !refuseWrites && m_store.update(key, fn);
    }
    bool updateKeys(const QStringList &keys, const MultiUpdater &fn) override
    {
        return !refuseWrites && m_store.updateKeys(keys, fn);
    }

private:
    MemoryPreferenceStore m_store;
};
