/*
 * Declares a preference store over a QMap, whose sorted keys the prefix listing depends on; the
 * values last no longer than the store object itself.
 */
#pragma once

#include "core/platform/preference_store.h"

#include <QMap>

// An in-memory preference store for tests that need no file.
class MemoryPreferenceStore final : public PreferenceStore
{
public:
    [[nodiscard]] std::optional<Value> value(const QString &key) const override;
    bool setValue(const QString &key, const Value &value) override;
    bool remove(const QString &key) override;
    [[nodiscard]] QStringList keys(const QString &prefix = {}) const override;
    bool update(const QString &key, const Updater &fn) override;

private:
    QMap<QString, Value> m_values;
};
