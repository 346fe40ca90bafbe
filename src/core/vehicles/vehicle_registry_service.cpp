/*
 * Finds, suggests and records vehicle units, with JSON lists in the preference store as a local
 * cache in front of the backend. A number is looked for among the cached units, then the backend's
 * units, then its older pairs, and what the backend finds is cached. Recording completes the two
 * numbers through the same look-up, merges them into one unit, updates the caches and then saves
 * the pair to the backend. Each cache write reads, filters and rewrites its list inside a single
 * update of the store.
 */
#include "vehicle_registry_service.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/clock.h"
#include "core/platform/preference_store.h"
#include "services/backend/fleet_backend.h"
#include "vehicles_logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The form numbers are recorded in, and the one cached pairs are compared in. Only outer blanks
// go: " ab 12 " becomes "AB 12".
QString storedForm(const QString &number)
{
    return number.trimmed().toUpper();
}

QString jsonText(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The maps of a stored list as far as they can be read: an unreadable text reads as an empty
// list, and the reading stops at the first element that is not a map. What a merge starts from.
QList<QJsonObject> readableMaps(const std::optional<PreferenceStore::Value> &stored)
{
    QList<QJsonObject> maps;
    // A stored value of another type than text gives a null pointer here and counts as no list.
    const QString *text = stored ? std::get_if<QString>(&*stored) : nullptr;
    if (!text)
        return maps;
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    for (const QJsonValue element : document.array()) {
        if (!element.isObject())
            break;
        maps.append(element.toObject());
    }
    return maps;
}

// Whether a number of the unit holds the normalised query, at its start or further on.
bool holdsQuery(const VehicleUnit &unit, const QString &wanted)
{
    // An empty query would be contained in any number, so callers first make sure that it has two
    // characters. "A12" is held by "AA1234", though not at its start.
    return std::ranges::any_of(unit.normalizedNumbers(), [&wanted](const QString &number) {
        return InputNormalizer::normalizeVehicleNumber(number).contains(wanted);
    });
}

// The units, those with a number that begins with the normalised query first, each group in
// the order given; as many as are offered.
QList<VehicleUnit> startsFirst(QList<VehicleUnit> units, const QString &wanted)
{
    // Sorted before the cut below: otherwise units that merely contain the query could push out
    // one that begins with it.
    std::stable_partition(units.begin(), units.end(), [&wanted](const VehicleUnit &unit) {
        return unit.hasNumberStartingWith(wanted);
    });
    return units.first(std::min(units.size(), VehicleRegistryService::maxSuggestions));
}

// One number in common is enough to take two units for the same vehicle, whatever their ids.
bool sharesANumber(const VehicleUnit &unit, const QList<VehicleUnit> &units)
{
    return std::ranges::any_of(units, [&unit](const VehicleUnit &other) {
        return std::ranges::any_of(unit.numbers,
                                   [&other](const QString &n) { return other.containsNumber(n); });
    });
}

} // namespace

// The store, the backend and the clock are kept as plain pointers and not owned; they must outlive
// the service.
VehicleRegistryService::VehicleRegistryService(PreferenceStore &preferences, FleetBackend &backend,
                                               Clock &clock, QObject *parent)
    : QObject(parent)
    , m_preferences(&preferences)
    , m_backend(&backend)
    , m_clock(&clock)
{
}

QStringList VehicleRegistryService::labels(const QList<VehicleUnit> &units)
{
    QStringList labels;
    for (const VehicleUnit &unit : units) {
        QStringList parts{unit.primaryPlate(), unit.primaryInternal()};
        // Drops a missing number, so that a unit with a plate alone is labelled "AA1234" without a
        // separator.
        parts.removeAll(QString());
        const QString label = parts.join(u" · "_s);
        if (!label.isEmpty())
            labels.append(label);
    }
    return labels;
}

// One list per vehicle type, shared by all companies. Changing this key or the pair key would
// leave the lists already on the device unread.
QString VehicleRegistryService::unitCacheKey(VehicleType type)
{
    return u"vehicle_global_"_s + enumName(type);
}

QString VehicleRegistryService::pairCacheKey(const QString &companyId, VehicleType type)
{
    // Lower case, so that spellings of a company id that differ only in case share one list.
    return u"vehicle_registry_"_s + companyId.toLower() + u'_' + enumName(type);
}

Guarded<std::optional<VehicleUnit>>
VehicleRegistryService::resolveUnit(QString companyId, QString number, VehicleType type)
{
    const QString normalized = InputNormalizer::normalizeVehicleNumber(number);
    if (normalized.isEmpty())
        co_return std::nullopt;
    // A cached unit is returned as stored, without asking the backend, so a change made there
    // stays unseen until the cached entry is replaced.
    if (std::optional<VehicleUnit> cached = lookUpUnitCache(type, normalized))
        co_return cached;

    // A unit lookup that fails knows no unit: the older pair lookup may still know the number.
    auto unitLookup = m_backend->lookupVehicleUnit(normalized, type);
    const ReadResult<std::optional<VehicleUnit>> unit = co_await unitLookup;
    // Two questions in one: ok() tells whether the read worked, the optional inside whether a unit
    // was found.
    if (unit.ok() && *unit) {
        mergeUnitIntoCache(**unit);
        co_return *unit;
    }

    auto pairLookup = m_backend->lookupVehicle(companyId, normalized, type);
    const ReadResult<std::optional<VehiclePair>> pair = co_await pairLookup;
    if (!pair.ok() || !*pair)
        co_return std::nullopt;
    const VehiclePair &found = **pair;
    // The id is built from the type and both numbers, so the same pair gives the same id each
    // time. arg() with three texts fills the places in one pass, so a "%2" within a number is not
    // filled in again.
    const VehicleUnit fromPair{
        .unitId = u"legacy_%1_%2_%3"_s.arg(enumName(type), found.plate, found.internal),
        .vehicleType = type,
        .numbers = {found.plate, found.internal},
        .lastKnownOrg = companyId,
        .updatedBy = found.updatedBy,
        .updatedAt = m_clock->now(),
    };
    mergeUnitIntoCache(fromPair);
    mergePairIntoCache(companyId, found);
    co_return fromPair;
}

// Answers at once from the cache alone; suggestFleetUnits starts from the same units and adds the
// company's.
QList<VehicleUnit> VehicleRegistryService::suggestUnits(const QString &query,
                                                        VehicleType type) const
{
    const QString wanted = InputNormalizer::normalizeVehicleNumber(query);
    return startsFirst(cachedUnitsHolding(wanted, type), wanted);
}

Guarded<QList<VehicleUnit>>
VehicleRegistryService::suggestFleetUnits(QString companyId, QString query, VehicleType type)
{
    const QString wanted = InputNormalizer::normalizeVehicleNumber(query);
    QList<VehicleUnit> suggestions = cachedUnitsHolding(wanted, type);
    // With fewer than two characters the cached units are an empty list too, so a single key
    // suggests nothing and costs no backend call.
    if (wanted.size() >= 2 && !companyId.trimmed().isEmpty()) {
        auto reading = m_backend->fetchCompanyVehicleUnits(companyId, type);
        const ReadResult<QList<VehicleUnit>> fleet = co_await reading;
        // A failed read counts as an empty fleet, and the cached suggestions are still offered.
        const QList<VehicleUnit> company = fleet.ok() ? *fleet : QList<VehicleUnit>();
        for (const VehicleUnit &unit : company) {
            // Compared with the list as it grows: a cached unit wins over the company's copy, and
            // of two company units sharing a number only the first is offered.
            if (holdsQuery(unit, wanted) && !sharesANumber(unit, suggestions))
                suggestions.append(unit);
        }
    }
    // Ordered after joining, so a company unit that begins with the query comes before a cached
    // one that only contains it.
    co_return startsFirst(suggestions, wanted);
}

Guarded<> VehicleRegistryService::persistIfComplete(QString companyId, QString internal,
                                                    QString plate, VehicleType type,
                                                    QString updatedBy)
{
    plate = storedForm(plate);
    internal = storedForm(internal);
    if (plate.isEmpty() && internal.isEmpty())
        co_return;

    const QString known = plate.isEmpty() ? internal : plate;
    auto resolving = resolveUnit(companyId, known, type);
    const std::optional<VehicleUnit> resolved = co_await resolving;
    // Fills only what is blank and leaves a given number as it is: plate "AA1234" without a board
    // number, resolved to a unit with board "12", is recorded as "AA1234" and "12".
    if (resolved) {
        if (plate.isEmpty())
            plate = resolved->primaryPlate();
        if (internal.isEmpty())
            internal = resolved->primaryInternal();
    }
    QStringList numbers;
    for (const QString &number : {plate, internal}) {
        if (!number.isEmpty())
            numbers.append(number);
    }
    if (numbers.isEmpty())
        co_return;

    const QDateTime now = m_clock->now();
    const QString firstNumber = numbers.first();
    // Asked again although a unit may be resolved: resolveUnit may have answered from the cache,
    // whose copy can be older than the backend's.
    auto backendLookup = m_backend->lookupVehicleUnit(firstNumber, type);
    const ReadResult<std::optional<VehicleUnit>> lookedUp = co_await backendLookup;
    // When the backend cannot be read, the unit resolved above keeps its id: a new one would
    // stand beside the backend's own unit of these numbers.
    const std::optional<VehicleUnit> stored = lookedUp.ok() ? *lookedUp : resolved;
    // A backend that answers without a unit leads to a new one, even when the cache knew the
    // number. Its id depends only on the type and the first number, the plate if there is one, so
    // recording the same vehicle again gives the same id.
    const VehicleUnit unit = stored ? stored->mergeNumbers(numbers, updatedBy, companyId, now)
                                    : VehicleUnit{
                                        .unitId = u"u_%1_%2"_s.arg(enumName(type), firstNumber),
                                        .vehicleType = type,
                                        .numbers = numbers,
                                        .lastKnownOrg = companyId,
                                        .updatedBy = updatedBy,
                                        .updatedAt = now,
                                    };
    // Both caches are written before the save is awaited, so the numbers are known on this device
    // even when the backend cannot be reached.
    mergeUnitIntoCache(unit);

    const VehiclePair pair{
        .companyId = companyId,
        .vehicleType = type,
        .plate = plate,
        .internal = internal,
        .updatedBy = updatedBy,
        .updatedAt = now,
    };
    // An incomplete pair is left out of the cache by mergePairIntoCache, but is still handed to
    // the backend below.
    mergePairIntoCache(companyId, pair);
    auto saving = m_backend->saveVehiclePair(pair);
    co_await saving;
}

QList<VehicleUnit> VehicleRegistryService::cachedUnitsHolding(const QString &wanted,
                                                              VehicleType type) const
{
    if (wanted.size() < 2)
        return {};
    QList<VehicleUnit> units = readUnitCache(type);
    units.removeIf([&wanted](const VehicleUnit &unit) { return !holdsQuery(unit, wanted); });
    return units;
}

QList<VehicleUnit> VehicleRegistryService::readUnitCache(VehicleType type) const
{
    const std::optional<QString> stored = m_preferences->string(unitCacheKey(type));
    if (!stored)
        return {};
    // A text that cannot be parsed gives a null document, whose array is empty, so the loop below
    // needs no check of its own.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(stored->toUtf8(), &error);
    QString problem;
    if (error.error != QJsonParseError::NoError)
        problem = error.errorString();
    else if (!document.isArray())
        problem = u"not a list"_s;
    QList<VehicleUnit> units;
    const QDateTime now = m_clock->now();
    for (const QJsonValue element : document.array()) {
        if (!element.isObject()) {
            problem = u"an entry is not a map"_s;
            break;
        }
        units.append(VehicleUnit::fromJson(element.toObject(), now));
    }
    // All or nothing, unlike readableMaps: one bad entry discards the units read before it, and
    // look-ups go to the backend. The next merge keeps the entries in front of the bad one and
    // writes a readable list again.
    if (problem.isEmpty())
        return units;
    qCWarning(lcVehicles).noquote() << u"[VehicleRegistry] global cache read error: "_s + problem;
    return {};
}

std::optional<VehicleUnit> VehicleRegistryService::lookUpUnitCache(VehicleType type,
                                                                   const QString &number) const
{
    const QList<VehicleUnit> units = readUnitCache(type);
    // The first match is enough, because mergeUnitIntoCache removes the entries that share a
    // number with the unit it adds.
    const auto found = std::ranges::find_if(
        units, [&number](const VehicleUnit &unit) { return unit.containsNumber(number); });
    return found == units.cend() ? std::nullopt : std::optional(*found);
}

void VehicleRegistryService::mergeUnitIntoCache(const VehicleUnit &unit)
{
    // A unit without numbers could not be found by any look-up, so it is not stored.
    const QStringList numbers = unit.normalizedNumbers();
    if (numbers.isEmpty())
        return;
    const QDateTime now = m_clock->now();
    // One step of the store, so that two merges at the same time keep each other's unit.
    m_preferences->update(unitCacheKey(unit.vehicleType),
                          [&](const std::optional<PreferenceStore::Value> &stored)
                              -> std::optional<PreferenceStore::Value> {
                              QJsonArray kept;
                              for (const QJsonObject &map : readableMaps(stored)) {
                                  const VehicleUnit other = VehicleUnit::fromJson(map, now);
                                  const bool sharesNumber = std::ranges::any_of(
                                      numbers, [&other](const QString &number) {
                                          return other.containsNumber(number);
                                      });
                                  // An entry gives way when it has the same id or a number in
                                  // common. With one unit of "AA1" and "12" and another of "BB2"
                                  // and "7" stored, merging a unit of "AA1" and "7" removes both.
                                  if (other.unitId != unit.unitId && !sharesNumber)
                                      kept.append(other.toJson());
                              }
                              kept.append(unit.toJson());
                              return jsonText(kept);
                          });
}

void VehicleRegistryService::mergePairIntoCache(const QString &companyId, const VehiclePair &pair)
{
    if (!pair.isComplete())
        return;
    const QString plate = storedForm(pair.plate);
    const QString internal = storedForm(pair.internal);
    const QDateTime now = m_clock->now();
    // The function captures by reference, so it relies on update running it before returning.
    m_preferences->update(pairCacheKey(companyId, pair.vehicleType),
                          [&](const std::optional<PreferenceStore::Value> &stored)
                              -> std::optional<PreferenceStore::Value> {
                              QJsonArray kept;
                              for (const QJsonObject &map : readableMaps(stored)) {
                                  const VehiclePair other = VehiclePair::fromJson(map);
                                  // Either number is enough to replace an older pair: a plate that
                                  // gets another board number, or a board number moved to another
                                  // plate, leaves only the newest pair in the list.
                                  if (storedForm(other.plate) != plate
                                      && storedForm(other.internal) != internal)
                                      kept.append(other.toJson(now));
                              }
                              kept.append(pair.toJson(now));
                              return jsonText(kept);
                          });
}
