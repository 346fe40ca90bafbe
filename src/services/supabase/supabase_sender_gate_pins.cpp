// Crowd-built gate pins: the `terminals` table, one row per gate id, with the device's own
// tombstones and rejections beside it.
#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"
#include "core/places/deleted_pins_store.h"
#include "core/places/gate_coordinate_averager.h"
#include "core/places/gate_loader.h"
#include "core/places/geo_point.h"
#include "core/places/location_name_filter.h"
#include "core/places/pin_trust.h"
#include "core/places/rejected_pins_store.h"
#include "core/models/common/input_normalizer.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/supabase_logging.h"
#include "supabase_sender.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;
namespace F = PostgrestFilter;

namespace {

const QString terminalsTable = u"terminals"_s;
const QString pointLabelColumn = u"point_label"_s;

// A tombstone, a merge and a twin of a deleted pin all reach this far.
constexpr double mergeRadiusMeters = 35;
// An exit set this close to its place's entry is where trucks wait, not a way out.
constexpr double exitNearEntryMeters = 180;
constexpr int placePinsLimit = 80;

// Input that no retry can make acceptable; the queued sender sets such a write aside instead
// of letting it hold up every write queued behind it.
constexpr int refusedInputStatus = 422;

const QStringList rejectingActions = {u"nothing_here"_s, u"reject"_s, u"false_trigger"_s};
const QStringList confirmingActions = {u"confirm"_s,  u"rename"_s,     u"reclassify"_s,
                                       u"hit"_s,      u"auto_in"_s,    u"auto_out"_s,
                                       u"manual_in"_s, u"manual_out"_s};

std::optional<GeoPoint> parseCoordinates(const QString &text)
{
    const QStringList parts = text.split(u',');
    if (parts.size() < 2)
        return std::nullopt;
    bool latOk = false;
    bool lngOk = false;
    const double lat = parts.at(0).trimmed().toDouble(&latOk);
    const double lng = parts.at(1).trimmed().toDouble(&lngOk);
    if (!latOk || !lngOk)
        return std::nullopt;
    return GeoPoint{lat, lng};
}

QString coordinatesText(GeoPoint point)
{
    return QString::number(point.lat, 'g', QLocale::FloatingPointShortest) + u", "_s
           + QString::number(point.lng, 'g', QLocale::FloatingPointShortest);
}

double metersTo(const GateDefinition &gate, GeoPoint point)
{
    return greatCircleMeters({gate.lat, gate.lng}, point);
}

// A number column as the gate loader reads it: text, or null when the row lacks it.
QVariant numberText(const QJsonObject &row, const QString &column)
{
    const QJsonValue value = row.value(column);
    if (value.isNull() || value.isUndefined())
        return {};
    return JsonFields::text(value);
}

QString displayNameOf(const QJsonObject &row, const QHash<QString, QString> &profileNames)
{
    const QString locationId = JsonFields::text(row, u"location_id").trimmed();
    std::optional<QString> profileName;
    if (const auto found = profileNames.constFind(locationId); found != profileNames.cend())
        profileName = *found;
    else if (const auto lower = profileNames.constFind(locationId.toLower());
             lower != profileNames.cend())
        profileName = *lower;
    const QString chosen = LocationNameFilter::preferHumanName(
        profileName, JsonFields::text(row, u"location_name").trimmed());
    const bool digitsOnly = std::all_of(locationId.cbegin(), locationId.cend(),
                                        [](QChar c) { return c.isDigit(); });
    if (LocationNameFilter::isWeakLocationLabel(chosen) && !locationId.isEmpty()
        && !LocationNameFilter::isWeakLocationLabel(locationId) && !digitsOnly)
        return locationId;
    return chosen;
}

QVariantMap gateRowMap(const QJsonObject &row, const QHash<QString, QString> &profileNames)
{
    const QString name = displayNameOf(row, profileNames);
    return {
        {u"locationName"_s, name},
        {u"terminalName"_s, name},
        {u"locationId"_s, JsonFields::text(row, u"location_id").trimmed()},
        {u"gateId"_s, JsonFields::text(row, u"gate_id")},
        {u"gateRole"_s, JsonFields::text(row, u"gate_role")},
        {u"coordinates"_s, JsonFields::text(row, u"coordinates")},
        {u"popularity"_s, numberText(row, u"popularity"_s)},
        {u"pointLabel"_s, JsonFields::text(row, u"point_label").trimmed()},
        {u"confirm_count"_s, numberText(row, u"confirm_count"_s)},
        {u"reject_count"_s, numberText(row, u"reject_count"_s)},
        {u"unique_drivers"_s, numberText(row, u"unique_drivers"_s)},
    };
}

QHash<QString, QString> profileNamesOf(const QList<QJsonObject> &profiles)
{
    QHash<QString, QString> names;
    for (const QJsonObject &profile : profiles) {
        const QString id = JsonFields::text(profile, u"location_id").trimmed();
        const QString name = JsonFields::text(profile, u"display_name").trimmed();
        if (id.isEmpty() || name.isEmpty())
            continue;
        names.insert(id, name);
        names.insert(id.toLower(), name);
    }
    return names;
}

bool isLive(const QJsonObject &row)
{
    return JsonFields::text(row, u"deleted_at").trimmed().isEmpty();
}

QSet<QString> takenGateIds(const DeletedPinsSnapshot &tombstones,
                           const QList<GateDefinition> &pins, const QString &current)
{
    QSet<QString> taken = tombstones.ids;
    for (const GateDefinition &pin : pins)
        taken.insert(pin.gateId);
    taken.insert(current);
    return taken;
}

// The first free "<place>_<role>_<n>" from the number after the next one of the role.
QString mintFreshGateId(const QString &locationId, const QString &roleText, qsizetype sameRoleCount,
                        const QSet<QString> &taken)
{
    for (qsizetype n = sameRoleCount + 2;; ++n) {
        const QString candidate = locationId + u'_' + roleText + u'_' + QString::number(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QString utcNowText(const QDateTime &now)
{
    return now.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

QCoro::Task<std::optional<QJsonObject>> SupabaseSender::_pinRow(QString gateId, QStringList columns)
{
    const QString query = F::join({F::eq(u"gate_id"_s, gateId), F::select(columns), F::limit(1)});
    const QList<QJsonObject> rows = co_await _get(terminalsTable, query);
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

QCoro::Task<QList<GateDefinition>> SupabaseSender::fetchGates()
{
    const QString allColumns = F::select({u"*"_s});
    const QList<QJsonObject> rows = co_await _get(terminalsTable, allColumns);
    QList<QJsonObject> live;
    std::copy_if(rows.cbegin(), rows.cend(), std::back_inserter(live), isLive);
    if (live.isEmpty())
        co_return {};

    const QString profilesTable = u"location_profiles"_s;
    const QString profileColumns = F::select({u"location_id"_s, u"display_name"_s});
    const QList<QJsonObject> profiles = co_await _get(profilesTable, profileColumns);
    const QHash<QString, QString> profileNames = profileNamesOf(profiles);
    GateLoader::setLocationProfileNames(profileNames);

    QList<QVariantMap> maps;
    maps.reserve(live.size());
    for (const QJsonObject &row : std::as_const(live))
        maps.append(gateRowMap(row, profileNames));
    QList<GateDefinition> gates = GateLoader::fromTerminalRows(maps);

    const DeletedPinsSnapshot tombstones = m_services.deletedPins.snapshot();
    if (!tombstones.ids.isEmpty())
        gates.removeIf([&](const GateDefinition &gate) { return tombstones.isDeleted(gate.gateId); });
    co_return gates;
}

QCoro::Task<WriteResult> SupabaseSender::createNewTerminal(NewTerminalPoint point)
{
    const WriteResult refused{false, refusedInputStatus};
    const WriteResult absorbed{true, 0};
    const QString name = LocationNameFilter::normalizeDisplay(point.terminalName.trimmed());
    if (name.isEmpty())
        co_return refused;
    if (LocationNameFilter::shouldRejectTerminalCreate(name)) {
        qCInfo(lcSupabase).noquote() << u"[Supabase] reject junk/plate location name: "_s + name;
        co_return refused;
    }
    QString locationId = point.locationId.trimmed();
    if (!locationId.isEmpty() && LocationNameFilter::isJunkSeedLocationId(locationId)) {
        qCInfo(lcSupabase).noquote() << u"[Supabase] reject junk location_id: "_s + locationId;
        co_return refused;
    }
    if (locationId.isEmpty())
        locationId = GateLoader::slug(name);
    const QString type = point.locationType.trimmed().toLower();
    QString label = point.pointLabel.trimmed();

    const bool profileWritten = co_await upsertLocationProfile(name, locationId, type);
    Q_UNUSED(profileWritten) // the pin is worth writing even when the profile was not

    QString roleText = point.gateRole.trimmed().toLower();
    const std::optional<GeoPoint> at = parseCoordinates(point.coordinates.trimmed());
    if (!at)
        co_return refused;
    QString coordinates = point.coordinates.trimmed();
    const QString latText = QString::number(at->lat);
    const QString lngText = QString::number(at->lng);

    // A pointer, not a reference: GCC 12 loses references held across a suspension.
    DeletedPinsStore *const tombstones = &m_services.deletedPins;
    if (tombstones->snapshot().isNearDeleted(at->lat, at->lng)) {
        if (!point.allowReviveTombstone) {
            qCInfo(lcSupabase).noquote()
                << u"[Supabase] B165 skip create near tombstoned coords (%1,%2) — absorb (no resurrect)"_s
                       .arg(latText, lngText);
            co_return absorbed;
        }
        tombstones->clearNear(at->lat, at->lng);
    }

    const QList<GateDefinition> pins = co_await fetchGates();
    const auto ofPlace = [&locationId](const GateDefinition &gate) {
        return gate.locationId == locationId;
    };
    if (GateLoader::parseRole(roleText) == GateRole::exit) {
        const bool nearEntry = std::any_of(pins.cbegin(), pins.cend(), [&](const auto &gate) {
            return ofPlace(gate) && gate.role == GateRole::entry
                   && metersTo(gate, *at) < exitNearEntryMeters;
        });
        if (nearEntry)
            roleText = u"parking"_s;
    }
    const GateRole role = enumFromName(roleText, GateRole::entry);
    QList<GateDefinition> sameRole;
    std::copy_if(pins.cbegin(), pins.cend(), std::back_inserter(sameRole),
                 [&](const GateDefinition &gate) { return ofPlace(gate) && gate.role == role; });
    const auto nearest = std::min_element(sameRole.cbegin(), sameRole.cend(),
                                          [&](const auto &a, const auto &b) {
                                              return metersTo(a, *at) < metersTo(b, *at);
                                          });
    const bool reuse = !point.forceNewBarrier && nearest != sameRole.cend()
                       && metersTo(*nearest, *at) <= mergeRadiusMeters;

    const QString rolePrefix = locationId + u'_' + roleText;
    QString gateId;
    if (!label.isEmpty()) {
        gateId = rolePrefix + u'_' + GateLoader::slug(label);
    } else if (reuse) {
        gateId = nearest->gateId;
        coordinates = coordinatesText(GateCoordinateAverager::average({*nearest}, at->lat, at->lng));
    } else if (!sameRole.isEmpty()) {
        gateId = rolePrefix + u'_' + QString::number(sameRole.size() + 1);
    } else {
        gateId = rolePrefix;
    }

    const DeletedPinsSnapshot fresh = tombstones->snapshot();
    if (fresh.isNearDeleted(at->lat, at->lng)) {
        if (!point.allowReviveTombstone) {
            qCInfo(lcSupabase).noquote()
                << u"[Supabase] B165 near tombstoned zone — skip recreate (%1,%2)"_s.arg(latText,
                                                                                       lngText);
            co_return absorbed;
        }
        tombstones->clearDeleted({gateId});
        tombstones->clearNear(at->lat, at->lng);
    } else if (fresh.isDeleted(gateId)) {
        if (point.allowReviveTombstone) {
            tombstones->clearDeleted({gateId});
        } else {
            qCInfo(lcSupabase).noquote()
                << u"[Supabase] B161 tombstoned %1 → mint fresh barrier"_s.arg(gateId);
            gateId = mintFreshGateId(locationId, roleText, sameRole.size(),
                                     takenGateIds(tombstones->snapshot(), pins, gateId));
            label.clear();
        }
    }

    const QStringList pinColumns = {u"gate_id"_s, u"popularity"_s, u"deleted_at"_s,
                                    u"coordinates"_s};
    std::optional<QJsonObject> existing = co_await _pinRow(gateId, pinColumns);
    const QString phone = InputNormalizer::cleanPhone(point.creatorPhone);
    QJsonObject changes{
        {u"location_name"_s, name},
        {u"coordinates"_s, coordinates},
        {u"creator_phone"_s, phone},
        {u"location_type"_s, type},
    };
    if (existing && !JsonFields::text(*existing, u"deleted_at").trimmed().isEmpty()) {
        const std::optional<GeoPoint> stored = parseCoordinates(
            JsonFields::text(*existing, u"coordinates"));
        if (point.allowReviveTombstone) {
            changes.insert(u"deleted_at"_s, QJsonValue::Null);
            tombstones->clearDeleted({gateId});
            tombstones->clearNear(at->lat, at->lng);
        } else if (stored && greatCircleMeters(*stored, *at) <= mergeRadiusMeters) {
            qCInfo(lcSupabase).noquote()
                << u"[Supabase] B165 cloud-tombstoned %1 same spot — skip"_s.arg(gateId);
            tombstones->markDeletedWithCoords({DeletedPinCoord{gateId, at->lat, at->lng}},
                                             {gateId});
            co_return absorbed;
        } else {
            qCInfo(lcSupabase).noquote()
                << u"[Supabase] B161 cloud-tombstoned %1 → mint fresh barrier"_s.arg(gateId);
            tombstones->markDeletedOne(gateId);
            gateId = mintFreshGateId(locationId, roleText, sameRole.size(),
                                     takenGateIds(tombstones->snapshot(), pins, gateId));
            label.clear();
            existing.reset();
        }
    }

    const QStringList optional = {pointLabelColumn};
    if (existing) {
        if (!label.isEmpty())
            changes.insert(pointLabelColumn, label);
        changes.insert(u"popularity"_s,
                       JsonFields::integer(*existing, u"popularity", 1) + 1);
        const QString filter = F::eq(u"gate_id"_s, gateId);
        const bool merged = co_await _patchWithOptional(terminalsTable, filter, changes, optional);
        co_return WriteResult{merged, 0};
    }
    QJsonObject row{
        {u"location_id"_s, locationId},
        {u"location_name"_s, name},
        {u"gate_id"_s, gateId},
        {u"gate_role"_s, roleText},
        {u"coordinates"_s, coordinates},
        {u"company_id"_s, InputNormalizer::cleanCompanyId(point.companyId)},
        {u"creator_phone"_s, phone},
        {u"popularity"_s, 1},
        {u"location_type"_s, type},
    };
    if (!label.isEmpty())
        row.insert(pointLabelColumn, label);
    const WriteResult inserted = co_await _postTableWithOptional(terminalsTable, row, optional);
    co_return inserted;
}

QCoro::Task<bool> SupabaseSender::softDeleteTerminalPin(PinDeletion deletion)
{
    const QString gateId = deletion.gateId.trimmed();
    if (gateId.isEmpty()) {
        qCInfo(lcSupabase).noquote()
            << u"[Supabase] softDeleteTerminalPin skipped (no gate_id; loc=%1)"_s.arg(
                   deletion.locationId);
        co_return false;
    }
    const QStringList pinColumns = {u"gate_id"_s, u"location_id"_s, u"gate_role"_s,
                                    u"coordinates"_s};
    const std::optional<QJsonObject> pin = co_await _pinRow(gateId, pinColumns);

    QStringList ids{gateId};
    QList<DeletedPinCoord> positions;
    QString place = deletion.locationId.trimmed();
    QString role;
    std::optional<double> lat = deletion.latitude;
    std::optional<double> lng = deletion.longitude;
    if (pin) {
        const QString pinPlace = JsonFields::text(*pin, u"location_id").trimmed();
        if (!pinPlace.isEmpty())
            place = pinPlace;
        role = JsonFields::text(*pin, u"gate_role").trimmed().toLower();
        const std::optional<GeoPoint> stored = parseCoordinates(
            JsonFields::text(*pin, u"coordinates"));
        if (stored && !lat)
            lat = stored->lat;
        if (stored && !lng)
            lng = stored->lng;
    }
    const bool positionKnown = lat && lng;
    if (positionKnown)
        positions.append({gateId, *lat, *lng});

    if (!place.isEmpty() && positionKnown) {
        const QString query = F::join(
            {F::eq(u"location_id"_s, place),
             F::select({u"gate_id"_s, u"gate_role"_s, u"coordinates"_s, u"deleted_at"_s}),
             F::limit(placePinsLimit)});
        const QList<QJsonObject> rows = co_await _get(terminalsTable, query);
        for (const QJsonObject &row : rows) {
            const QString twinId = JsonFields::text(row, u"gate_id").trimmed();
            if (twinId.isEmpty() || ids.contains(twinId) || !isLive(row))
                continue;
            const QString twinRole = JsonFields::text(row, u"gate_role").trimmed().toLower();
            if (!twinRole.isEmpty() && !role.isEmpty() && twinRole != role)
                continue;
            const std::optional<GeoPoint> twinAt = parseCoordinates(
                JsonFields::text(row, u"coordinates"));
            if (!twinAt || greatCircleMeters(*twinAt, {*lat, *lng}) > mergeRadiusMeters)
                continue;
            ids.append(twinId);
            positions.append({twinId, twinAt->lat, twinAt->lng});
        }
    }

    const QJsonObject changes{{u"deleted_at"_s, utcNowText(now())}};
    for (const QString &id : std::as_const(ids)) {
        const QString filter = F::eq(u"gate_id"_s, id);
        const bool patched = co_await _patch(terminalsTable, filter, changes);
        if (!patched)
            qCWarning(lcSupabase).noquote()
                << u"[Supabase] softDelete terminals gate_id=%1 failed; local tombstone only"_s.arg(id);
    }
    m_services.deletedPins.markDeletedWithCoords(positions, ids);
    for (const QString &id : std::as_const(ids))
        m_services.rejectedPins.reject(id);
    co_return true;
}

QCoro::Task<bool> SupabaseSender::recordPointConfirmation(PointConfirmation confirmation)
{
    const QString locationId = confirmation.locationId.trimmed();
    if (locationId.isEmpty())
        co_return false;
    const QString gateId = confirmation.gateId.trimmed();
    const QString action = confirmation.action.trimmed();
    const QJsonObject row{
        {u"location_id"_s, locationId},
        {u"gate_id"_s, gateId},
        {u"gate_role"_s, confirmation.gateRole.trimmed().toLower()},
        {u"driver_phone"_s, InputNormalizer::cleanPhone(confirmation.driverPhone)},
        {u"action"_s, action},
        {u"trigger_type"_s, confirmation.triggerType.trimmed()},
        {u"lat"_s, confirmation.lat},
        {u"lng"_s, confirmation.lng},
    };
    const QString table = u"terminal_point_confirmations"_s;
    const bool stored = co_await _postTable(table, row);
    const QString trustAction = action.toLower();
    co_await _bumpPinTrust(trustAction, gateId);
    co_return stored;
}

QCoro::Task<> SupabaseSender::_bumpPinTrust(QString action, QString gateId)
{
    const bool rejecting = rejectingActions.contains(action);
    if (gateId.isEmpty() || (!rejecting && !confirmingActions.contains(action)))
        co_return;
    const QStringList counterColumns = {u"gate_id"_s, u"confirm_count"_s, u"reject_count"_s,
                                        u"unique_drivers"_s, u"popularity"_s};
    const std::optional<QJsonObject> pin = co_await _pinRow(gateId, counterColumns);
    if (!pin)
        co_return;
    const int confirms = int(JsonFields::integer(*pin, u"confirm_count"));
    const int rejects = int(JsonFields::integer(*pin, u"reject_count"));
    const int drivers = int(JsonFields::integer(*pin, u"unique_drivers"));
    const int popularity = int(JsonFields::integer(*pin, u"popularity"));

    QJsonObject changes{{u"last_hit_at"_s, JsonFields::localIsoMicrosText(now())}};
    bool toDelete = false;
    if (rejecting) {
        changes.insert(u"reject_count"_s, rejects + 1);
        if (popularity > 0)
            changes.insert(u"popularity"_s, popularity - 1);
        toDelete = PinTrust::shouldSoftDeleteAfterReject(confirms, rejects + 1);
    } else {
        changes.insert(u"confirm_count"_s, confirms + 1);
        changes.insert(u"unique_drivers"_s, drivers + 1);
        if (popularity >= 0)
            changes.insert(u"popularity"_s, popularity + 1);
    }
    const QString filter = F::eq(u"gate_id"_s, gateId);
    const bool patched = co_await _patch(terminalsTable, filter, changes);
    if (!patched)
        qCDebug(lcSupabase).noquote() << u"[Supabase] _bumpPinTrust skipped: %1"_s.arg(gateId);
    if (toDelete) {
        const PinDeletion deletion{.gateId = gateId, .locationId = {}, .latitude = {},
                                   .longitude = {}};
        const bool deleted = co_await softDeleteTerminalPin(deletion);
        Q_UNUSED(deleted) // tombstoned on the device whatever the backend said
    }
}

QCoro::Task<bool> SupabaseSender::recordTerminalSample(TerminalSample sample)
{
    const QString locationId = sample.locationId.trimmed();
    if (locationId.isEmpty())
        co_return false;
    const QJsonObject row{
        {u"location_id"_s, locationId},
        {u"gate_id"_s, sample.gateId.trimmed()},
        {u"gate_role"_s, sample.gateRole.trimmed().toLower()},
        {u"driver_phone"_s, InputNormalizer::cleanPhone(sample.driverPhone)},
        {u"company_id"_s, InputNormalizer::cleanCompanyId(sample.companyId)},
        {u"lat"_s, sample.lat},
        {u"lng"_s, sample.lng},
        {u"speed_mps"_s, sample.speedMps},
        {u"event_type"_s, sample.eventType},
    };
    const QString table = u"terminal_samples"_s;
    const bool stored = co_await _postTable(table, row);
    co_return stored;
}
