#pragma once

#include <QMetaEnum>
#include <QString>

#include <optional>

// Enumerations are stored by their value name. Each stored enumeration is declared with
// Q_ENUM / Q_ENUM_NS and its enumerators carry exactly the stored names (gateIn, entry...),
// so one pair of functions serves them all.
template<typename E> [[nodiscard]] QString enumName(E value)
{
    return QString::fromLatin1(QMetaEnum::fromType<E>().valueToKey(int(value)));
}

// The enumerator of a stored name; nullopt for an unknown or empty name. Only the exact
// name counts (Qt would also accept a scope-qualified "Type::name").
template<typename E> [[nodiscard]] std::optional<E> enumFromName(QStringView name)
{
    if (name.isEmpty())
        return std::nullopt;
    const QMetaEnum meta = QMetaEnum::fromType<E>();
    const QByteArray key = name.toLatin1();
    bool ok = false;
    const int value = meta.keyToValue(key.constData(), &ok);
    if (!ok || key != meta.valueToKey(value))
        return std::nullopt;
    return E(value);
}

template<typename E> [[nodiscard]] E enumFromName(QStringView name, E fallback)
{
    return enumFromName<E>(name).value_or(fallback);
}
