/*
 * Keeps one compact JSON text per chassis in the preference store, under a key that saving,
 * reading and clearing all derive through key(), so that they meet on the same entry. Reading goes
 * through loadFull, which checks the entry's form and that it fits the chassis asked for; load
 * narrows that result to container and seal.
 */
#include "chassis_cargo_cache.h"

#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

const QString keyPrefix = u"chassis_cargo_v1_"_s;

// A stored value that is not text makes the whole entry unreadable.
std::optional<QString> storedText(const QJsonObject &entry, QStringView key)
{
    // An absent key reads as empty text, whereas a number, a null or an object under it gives
    // nullopt, on which loadFull drops the entry.
    const QJsonValue value = entry.value(key);
    if (value.isUndefined())
        return QString();
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// A number stored for the entry and one asked for that are both given and differ.
bool contradicts(const QString &stored, const QString &asked)
{
    const QString storedNumber = InputNormalizer::upperTrimmed(stored);
    const QString askedNumber = InputNormalizer::upperTrimmed(asked);
    // A blank side proves nothing: stored "AA1234BB" passes against a blank plate but contradicts
    // "AA9999BB".
    return !storedNumber.isEmpty() && !askedNumber.isEmpty() && storedNumber != askedNumber;
}

} // namespace

ChassisCargoCache::ChassisCargoCache(PreferenceStore &preferences, Clock &clock)
    : m_preferences(&preferences)
    , m_clock(&clock)
{
}

QString ChassisCargoCache::key(const Chassis &chassis)
{
    // The plate takes precedence: " aa1234bb " with board number "17" gives
    // "chassis_cargo_v1_AA1234BB", and "17" forms the key only when the plate is blank.
    const QString plate = InputNormalizer::upperTrimmed(chassis.plate);
    const QString chassisKey
        = plate.isEmpty() ? InputNormalizer::upperTrimmed(chassis.internal) : plate;
    return chassisKey.isEmpty() ? QString() : keyPrefix + chassisKey;
}

void ChassisCargoCache::save(const Chassis &chassis, const QString &container, const QString &seal,
                             const QString &coordinates)
{
    const QString entryKey = key(chassis);
    const QString storedContainer = InputNormalizer::upperTrimmed(container);
    const QString place = coordinates.trimmed();
    // A seal alone makes no entry. Returning here leaves an earlier entry of the chassis as it
    // was; removing it takes clear().
    if (entryKey.isEmpty() || (storedContainer.isEmpty() && place.isEmpty()))
        return;
    // Both numbers are stored beside the cargo because the key holds just one of them, and
    // loadFull compares each with the number asked for.
    const QJsonObject entry{
        {u"container"_s, storedContainer},
        {u"seal"_s, InputNormalizer::upperTrimmed(seal)},
        {u"chassisPlate"_s, InputNormalizer::upperTrimmed(chassis.plate)},
        {u"chassisInternal"_s, InputNormalizer::upperTrimmed(chassis.internal)},
        {u"coordinates"_s, place},
        {u"updatedAt"_s, m_clock->now().toLocalTime().toString(Qt::ISODateWithMs)},
    };
    m_preferences->setString(
        entryKey, QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact)));
}

std::optional<ChassisCargoCache::Parked> ChassisCargoCache::loadFull(const Chassis &chassis) const
{
    const QString entryKey = key(chassis);
    if (entryKey.isEmpty())
        return std::nullopt;
    const std::optional<QString> stored = m_preferences->string(entryKey);
    if (!stored || stored->isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> entry = JsonFields::parseObject(*stored);
    if (!entry)
        return std::nullopt;
    const std::optional<QString> container = storedText(*entry, u"container");
    const std::optional<QString> seal = storedText(*entry, u"seal");
    const std::optional<QString> coordinates = storedText(*entry, u"coordinates");
    const std::optional<QString> plate = storedText(*entry, u"chassisPlate");
    const std::optional<QString> internal = storedText(*entry, u"chassisInternal");
    if (!container || !seal || !coordinates || !plate || !internal)
        return std::nullopt;
    if (container->isEmpty() && coordinates->trimmed().isEmpty())
        return std::nullopt;
    // The key matched on one number, but the other may still differ, as when plate "AA1234BB" was
    // stored with board number "17" and is asked for with "18".
    if (contradicts(*plate, chassis.plate) || contradicts(*internal, chassis.internal))
        return std::nullopt;
    return Parked{*container, *coordinates, *seal};
}

std::optional<ChassisCargoCache::Cargo> ChassisCargoCache::load(const Chassis &chassis) const
{
    const std::optional<Parked> parked = loadFull(chassis);
    // A place remembered without a container is a valid entry for loadFull, but holds no cargo to
    // return here.
    if (!parked || parked->container.isEmpty())
        return std::nullopt;
    return Cargo{parked->container, parked->seal};
}

void ChassisCargoCache::clear(const Chassis &chassis)
{
    const QString entryKey = key(chassis);
    if (!entryKey.isEmpty())
        m_preferences->remove(entryKey);
}
