#include "s.h"

// Interim lookup until the overlay tables and language packs land: the source language.
QString S::u(const QString &ukrainian)
{
    return ukrainian;
}

QString S::fmt(const QString &key, const Values &values, const std::optional<QString> &fallbackUk)
{
    QString text = fallbackUk.value_or(key);
    for (const auto &[name, value] : values)
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value.toString());
    return text;
}

QString S::get(const QString &key)
{
    return key;
}
