#include "preference_store.h"

namespace {

template<typename T>
std::optional<T> valueAs(const std::optional<PreferenceStore::Value> &value)
{
    if (value) {
        if (const T *typed = std::get_if<T>(&*value))
            return *typed;
    }
    return std::nullopt;
}

} // namespace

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
