// Crowd-built gate pins: the `terminals` table, one row per gate id, with the device's own
// tombstones and rejections beside it.
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "core/places/deleted_pins_store.h"
#include "core/places/gate_loader.h"
#include "core/places/geo_point.h"
#include "core/places/location_name_filter.h"
#include "core/places/pin_placement.h"
#include "core/places/pin_trust.h"
#include "core/places/pin_twins.h"
#include "core/places/rejected_pins_store.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_logging.h"
#include "supabase_sender.h"

#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;
namespace F = PostgrestFilter;

namespace {

const QString terminalsTable = u"terminals"_s;
const QString pointLabelColumn = u"point_label"_s;
const QString pinTrustProcedure = u"app_bump_pin_trust"_s;
// Upper bound on the rows softDeleteTerminalPin reads when it looks for twins of a pin at one
// place. Rows beyond the 80th never reach PinTwins::plan, so their pins stay as they are.
constexpr int placePinsLimit = 80;

// A number column as the gate loader reads it: text, or null when the row lacks it.
QVariant numberText(const QJsonObject &row, const QString &column)
{
    // Null and missing are tested before the conversion to text, so the map gets an invalid
    // QVariant for them and the loader can tell "no value" from a stored 0.
    const QJsonValue value = row.value(column);
    if (value.isNull() || value.isUndefined())
        return {};
    return JsonFields::text(value);
}

// Picks the name in two stages: the profile's name and the row's own name go to preferHumanName,
// and if the result is still weak, the location id may stand in for it.
QString displayNameOf(const QJsonObject &row, const QHash<QString, QString> &profileNames)
{
    const QString locationId = JsonFields::text(row, u"location_id").trimmed();
    std::optional<QString> profileName;
    // The map holds each id as stored and in lower case, so this second try matches ids that
    // differ only in case: a row with "Ab1" misses "AB1" but finds "ab1", put there by
    // profileColumnOf for the same profile.
    if (const auto found = profileNames.constFind(locationId); found != profileNames.cend())
        profileName = *found;
    else if (const auto lower = profileNames.constFind(locationId.toLower());
             lower != profileNames.cend())
        profileName = *lower;
    const QString chosen = LocationNameFilter::preferHumanName(
        profileName, JsonFields::text(row, u"location_name").trimmed());
    // all_of is true for an empty range, so a blank id also counts as digits only. An id such as
    // "40417" is never offered as a name, and the weak label is kept instead.
    const bool digitsOnly
        = std::all_of(locationId.cbegin(), locationId.cend(), [](QChar c) { return c.isDigit(); });
    // The id replaces the name only when all four conditions hold: the chosen name is weak, and
    // the id is present, not weak itself and not a bare number.
    if (LocationNameFilter::isWeakLocationLabel(chosen) && !locationId.isEmpty()
        && !LocationNameFilter::isWeakLocationLabel(locationId) && !digitsOnly)
        return locationId;
    return chosen;
}

// The keys are the ones handed to GateLoader::fromTerminalRows, and their spelling is mixed on
// purpose of neither side here: camel case for most, snake case for the three trust counters. A
// renamed key has to change in the loader as well.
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

// One column of the profiles by location id (as stored and lower case); blank values left out.
QHash<QString, QString> profileColumnOf(const QList<QJsonObject> &profiles, QStringView column)
{
    // Each profile fills up to two entries. Inserting replaces an existing key, so when two
    // profiles share an id, or differ only in case, the later one in the list wins the lower case
    // entry.
    QHash<QString, QString> values;
    for (const QJsonObject &profile : profiles) {
        const QString id = JsonFields::text(profile, u"location_id").trimmed();
        const QString value = JsonFields::text(profile, column).trimmed();
        if (id.isEmpty() || value.isEmpty())
            continue;
        values.insert(id, value);
        values.insert(id.toLower(), value);
    }
    return values;
}

// A row is live while deleted_at is blank. This depends on the column having been selected: a row
// read without deleted_at passes as live.
bool isLive(const QJsonObject &row)
{
    return JsonFields::text(row, u"deleted_at").trimmed().isEmpty();
}

// What the pin rules read of a `terminals` row; absent columns read as empty.
StoredPin storedPinOf(const QJsonObject &row)
{
    // The result is only as complete as the select behind the row. A query that leaves out
    // gate_role gives an empty role, and one without deleted_at gives deleted = false, so check
    // the column list of the caller before relying on a field. Popularity falls back to 1, unlike
    // in countersOf.
    return {
        .gateId = JsonFields::text(row, u"gate_id").trimmed(),
        .locationId = JsonFields::text(row, u"location_id").trimmed(),
        .role = JsonFields::text(row, u"gate_role").trimmed().toLower(),
        .at = GeoPoint::fromText(JsonFields::text(row, u"coordinates")),
        .deleted = !isLive(row),
        .popularity = int(JsonFields::integer(row, u"popularity", 1)),
    };
}

// A missing name is passed over silently, while junk names and ids are logged with the text that
// was refused.
void logRefusal(const PinPlaceRefusal &refusal)
{
    switch (refusal.reason) {
    case PinPlaceRefusal::Reason::noName:
        return;
    case PinPlaceRefusal::Reason::junkName:
        qCInfo(lcSupabase).noquote()
            << u"[Supabase] reject junk/plate location name: "_s + refusal.refused;
        return;
    case PinPlaceRefusal::Reason::junkLocationId:
        qCInfo(lcSupabase).noquote() << u"[Supabase] reject junk location_id: "_s + refusal.refused;
        return;
    }
}

void logPlacementNote(const PlacementStep &step, GeoPoint at)
{
    // QString::number keeps six significant digits by default, so 55.755826 is logged as 55.7558
    // and 104.123456 as 104.123. The rounding touches the log text only.
    const QString lat = QString::number(at.lat);
    const QString lng = QString::number(at.lng);
    switch (step.note) {
    case PlacementNote::none:
        return;
    case PlacementNote::nearTombstone:
        qCInfo(lcSupabase).noquote()
            << u"[Supabase] B165 skip create near tombstoned coords (%1,%2) — absorb (no resurrect)"_s
                   .arg(lat, lng);
        return;
    case PlacementNote::nearNewTombstone:
        qCInfo(lcSupabase).noquote()
            << u"[Supabase] B165 near tombstoned zone — skip recreate (%1,%2)"_s.arg(lat, lng);
        return;
    case PlacementNote::tombstonedId:
        qCInfo(lcSupabase).noquote()
            << u"[Supabase] B161 tombstoned %1 → mint fresh barrier"_s.arg(step.notedGateId);
        return;
    case PlacementNote::deletedAtSameSpot:
        qCInfo(lcSupabase).noquote()
            << u"[Supabase] B165 cloud-tombstoned %1 same spot — skip"_s.arg(step.notedGateId);
        return;
    case PlacementNote::deletedElsewhere:
        qCInfo(lcSupabase).noquote()
            << u"[Supabase] B161 cloud-tombstoned %1 → mint fresh barrier"_s.arg(step.notedGateId);
        return;
    }
}

// Clearing comes before marking, so a step that clears the surroundings of a point and also marks
// a position there ends with the new mark in place. In the opposite order clearNear could take
// that mark away again.
void applyTombstoneChanges(DeletedPinsStore &tombstones, const TombstoneChanges &changes)
{
    if (!changes.clearIds.isEmpty())
        tombstones.clearDeleted(changes.clearIds);
    if (changes.clearAround)
        tombstones.clearNear(changes.clearAround->lat, changes.clearAround->lng);
    if (!changes.markIds.isEmpty() || !changes.markPositions.isEmpty())
        tombstones.markDeletedWithCoords(changes.markPositions, changes.markIds);
}

// Logs the step and applies its tombstone changes; true when the step absorbed the point.
bool carryOut(const PlacementStep &step, GeoPoint at, DeletedPinsStore &tombstones)
{
    // The tombstone changes are applied even when the step does not absorb the point, so a caller
    // that goes on must take a new snapshot to see them.
    logPlacementNote(step, at);
    applyTombstoneChanges(tombstones, step.tombstones);
    return step.absorbed;
}

// Writes the counters that changed.
void putChangedCounters(QJsonObject &changes, const PinCounters &before, const PinCounters &after)
{
    // Leaving out equal values keeps the patch from overwriting columns this feedback did not
    // touch. With counters 2, 1, 2, 5 before and 2, 2, 2, 5 after, only reject_count = 2 is
    // inserted.
    const auto put = [&changes](const QString &column, int old, int now) {
        if (now != old)
            changes.insert(column, now);
    };
    put(u"confirm_count"_s, before.confirmCount, after.confirmCount);
    put(u"reject_count"_s, before.rejectCount, after.rejectCount);
    put(u"unique_drivers"_s, before.uniqueDrivers, after.uniqueDrivers);
    put(u"popularity"_s, before.popularity, after.popularity);
}

// Serves both a `terminals` row and the object returned by the trust procedure, so the procedure
// has to answer with the same four key names.
PinCounters countersOf(const QJsonObject &row)
{
    return {
        .confirmCount = int(JsonFields::integer(row, u"confirm_count")),
        .rejectCount = int(JsonFields::integer(row, u"reject_count")),
        .uniqueDrivers = int(JsonFields::integer(row, u"unique_drivers")),
        .popularity = int(JsonFields::integer(row, u"popularity")),
    };
}

QString utcNowText(const QDateTime &now)
{
    return now.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

// Reads at most one row. A failed read stays an error, while a successful read without a match
// gives an empty optional; callers that create pins need that difference. The arguments are taken
// by value so that they live in the coroutine frame across the suspension.
QCoro::Task<ReadResult<std::optional<QJsonObject>>> SupabaseSender::_pinRow(QString gateId,
                                                                            QStringList columns)
{
    const QString query = F::join({F::eq(u"gate_id"_s, gateId), F::select(columns), F::limit(1)});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(terminalsTable, query);
    const auto firstRow = [](const QList<QJsonObject> &found) {
        return found.isEmpty() ? std::nullopt : std::optional(found.first());
    };
    co_return rows.map(firstRow);
}

QCoro::Task<ReadResult<QList<GateDefinition>>> SupabaseSender::fetchGates()
{
    const QString allColumns = F::select({u"*"_s});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(terminalsTable, allColumns);
    // An error is passed on rather than turned into an empty list, because createNewTerminal would
    // take an empty list to mean that no pins exist.
    if (!rows.ok())
        co_return rows.error();
    QList<QJsonObject> live;
    std::copy_if(rows->cbegin(), rows->cend(), std::back_inserter(live), isLive);
    // With no live pin the profiles are not requested, and the names and types already held by
    // places stay as they were.
    if (live.isEmpty())
        co_return QList<GateDefinition>();

    // The place names of the profiles only improve the pins' names: without them the names the
    // last read gave stand, for the pins and the loader alike.
    const QString profilesTable = u"location_profiles"_s;
    const QString profileColumns
        = F::select({u"location_id"_s, u"display_name"_s, u"location_type"_s});
    const ReadResult<QList<QJsonObject>> profiles = co_await _get(profilesTable, profileColumns);
    const QHash<QString, QString> profileNames = profiles.ok()
        ? profileColumnOf(*profiles, u"display_name")
        : m_services.places.locationProfileNames();
    // Names and types are replaced together and only after a good read, and before the loader runs
    // below, so the gates are built with the fresh values.
    if (profiles.ok()) {
        m_services.places.setLocationProfileNames(profileNames);
        m_services.places.setLocationProfileTypes(profileColumnOf(*profiles, u"location_type"));
    }

    QList<QVariantMap> maps;
    maps.reserve(live.size());
    for (const QJsonObject &row : std::as_const(live))
        maps.append(gateRowMap(row, profileNames));
    QList<GateDefinition> gates = GateLoader::fromTerminalRows(maps);

    // Rows can be live in the backend and still be deleted on this device, for instance when the
    // patch in _tombstonePins failed. They are dropped here by gate id, so such a pin does not
    // come back with the next read.
    const DeletedPinsSnapshot tombstones = m_services.deletedPins.snapshot();
    if (!tombstones.ids.isEmpty())
        gates.removeIf(
            [&](const GateDefinition &gate) { return tombstones.isDeleted(gate.gateId); });
    co_return gates;
}

// The point passes three placement checks, each able to absorb it: against the tombstones alone,
// against the live pins, and against the stored row of the chosen gate id. Only a point that
// passes all three leads to one update or one insert.
QCoro::Task<WriteResult> SupabaseSender::createNewTerminal(NewTerminalPoint point)
{
    const WriteResult refused = WriteResult::refusedInput();
    // Absorbed counts as success with status 0, since the point was dealt with and needs no
    // sending again, although no pin was written.
    const WriteResult absorbed{true, 0};
    const std::variant<PinPlace, PinPlaceRefusal> placeOrRefusal
        = PinPlacement::place(point.terminalName, point.locationId);
    if (const auto *refusal = std::get_if<PinPlaceRefusal>(&placeOrRefusal)) {
        logRefusal(*refusal);
        co_return refused;
    }
    const PinPlace place = std::get<PinPlace>(placeOrRefusal);
    const QString type = point.locationType.trimmed().toLower();

    // The name and id have passed PinPlacement::place by now, so a refused name never reaches the
    // profiles.
    const bool profileWritten = co_await upsertLocationProfile(place.name, place.locationId, type);
    Q_UNUSED(profileWritten) // the pin is worth writing even when the profile was not

    const std::optional<GeoPoint> at = GeoPoint::fromText(point.coordinates);
    if (!at)
        co_return refused;
    const NewPin pin{
        .place = place,
        .label = point.pointLabel.trimmed(),
        .roleText = point.gateRole.trimmed().toLower(),
        .at = *at,
        .coordinates = point.coordinates.trimmed(),
        .allowReviveTombstone = point.allowReviveTombstone,
        .forceNewBarrier = point.forceNewBarrier,
    };

    // A pointer, not a reference: GCC 12 loses references held across a suspension.
    DeletedPinsStore *const tombstones = &m_services.deletedPins;
    // This check needs no pins, so a point absorbed by a tombstone costs no read of the
    // `terminals` table.
    const PlacementStep area = PinPlacement::checkTombstoneArea(pin, tombstones->snapshot());
    if (carryOut(area, pin.at, *tombstones))
        co_return absorbed;

    // Placed against pins that could not be read, the point could double a pin: it is not
    // written, so that the queue sends it again.
    const ReadResult<QList<GateDefinition>> pins = co_await fetchGates();
    if (!pins.ok())
        co_return WriteResult{false, pins.status()};
    // A new snapshot is taken here and again for planWrite, because carryOut may have changed the
    // tombstones in between and deletions may have arrived while the read was suspended.
    const PinPlan target = PinPlacement::planTarget(pin, *pins, tombstones->snapshot());
    if (carryOut(target.step, pin.at, *tombstones))
        co_return absorbed;

    // Neither gate_role nor location_id is selected, so both are empty in the StoredPin given to
    // planWrite.
    const QStringList pinColumns
        = {u"gate_id"_s, u"popularity"_s, u"deleted_at"_s, u"coordinates"_s};
    // fetchGates leaves out deleted rows, so the target's id may belong to a row that is missing
    // from the list. This read has no such filter and shows whether the id is free, live or
    // deleted in the backend.
    const ReadResult<std::optional<QJsonObject>> row = co_await _pinRow(target.gateId, pinColumns);
    if (!row.ok())
        co_return WriteResult{false, row.status()};
    const std::optional<StoredPin> stored = *row ? std::optional(storedPinOf(**row)) : std::nullopt;
    const PinPlan plan
        = PinPlacement::planWrite(pin, target, stored, *pins, tombstones->snapshot());
    if (carryOut(plan.step, pin.at, *tombstones))
        co_return absorbed;

    const QString phone = InputNormalizer::cleanPhone(point.creatorPhone);
    const QStringList optional = {pointLabelColumn};
    // An update leaves location_id, gate_role and company_id of the stored row alone; only an
    // insert sets them.
    if (plan.updateStored) {
        QJsonObject changes{
            {u"location_name"_s, place.name},   {u"coordinates"_s, plan.coordinates},
            {u"creator_phone"_s, phone},        {u"location_type"_s, type},
            {u"popularity"_s, plan.popularity},
        };
        // An explicit null makes isLive true again for the row. Without a revive the column is
        // left out, so the patch does not alter the deletion state.
        if (plan.revive)
            changes.insert(u"deleted_at"_s, QJsonValue::Null);
        // An empty label is not sent, so a point without a label does not wipe one that is already
        // stored. In updatePin an empty label does clear it.
        if (!plan.label.isEmpty())
            changes.insert(pointLabelColumn, plan.label);
        const QString filter = F::eq(u"gate_id"_s, plan.gateId);
        // With its status, so that a merge refused for good does not wait in the queue for ever.
        const WriteResult merged
            = co_await _patchWithOptionalResult(terminalsTable, filter, changes, optional);
        co_return merged;
    }
    QJsonObject newRow{
        {u"location_id"_s, place.locationId},
        {u"location_name"_s, place.name},
        {u"gate_id"_s, plan.gateId},
        {u"gate_role"_s, plan.roleText},
        {u"coordinates"_s, plan.coordinates},
        {u"company_id"_s, InputNormalizer::cleanCompanyId(point.companyId)},
        {u"creator_phone"_s, phone},
        {u"popularity"_s, plan.popularity},
        {u"location_type"_s, type},
    };
    if (!plan.label.isEmpty())
        newRow.insert(pointLabelColumn, plan.label);
    const WriteResult inserted = co_await _postTableWithOptional(terminalsTable, newRow, optional);
    co_return inserted;
}

// Collects what is known of the pin before a deletion: the caller's id, place and coordinates,
// plus the stored row when there is one.
QCoro::Task<PinToDelete> SupabaseSender::_pinToDelete(PinDeletion deletion)
{
    const QString gateId = deletion.gateId.trimmed();
    const QStringList pinColumns
        = {u"gate_id"_s, u"location_id"_s, u"gate_role"_s, u"coordinates"_s};
    // A pin that cannot be read is deleted by what the caller tells of it.
    const ReadResult<std::optional<QJsonObject>> row = co_await _pinRow(gateId, pinColumns);
    // A failed read and a missing row both become an empty optional here, so the deletion goes on
    // in either case. As deleted_at is not selected, the stored pin is always reported as not
    // deleted.
    const std::optional<QJsonObject> storedRow = row.valueOr(std::nullopt);
    const std::optional<StoredPin> stored
        = storedRow ? std::optional(storedPinOf(*storedRow)) : std::nullopt;
    co_return PinTwins::pinToDelete(gateId, deletion.locationId, deletion.latitude,
                                    deletion.longitude, stored);
}

QCoro::Task<bool> SupabaseSender::_tombstonePins(PinDeletionPlan plan)
{
    // One time is taken before the loop, so all pins of the same deletion carry an identical
    // deleted_at.
    const QJsonObject changes{{u"deleted_at"_s, utcNowText(now())}};
    bool allPatched = true;
    // The ids are patched one after another and a failure does not stop the rest. The result is
    // true only if every patch succeeded, which also holds for a plan without ids.
    for (const QString &id : plan.gateIds) {
        const QString filter = F::eq(u"gate_id"_s, id);
        const bool patched = co_await _patch(terminalsTable, filter, changes);
        if (!patched) {
            allPatched = false;
            qCWarning(lcSupabase).noquote()
                << u"[Supabase] softDelete terminals gate_id=%1 failed; local tombstone only"_s.arg(
                       id);
        }
    }
    // The device's stores are updated whatever the backend answered. This is what lets fetchGates
    // hide a pin whose patch failed, and what lets the callers treat the pin as gone.
    m_services.deletedPins.markDeletedWithCoords(plan.positions, plan.gateIds);
    for (const QString &id : plan.gateIds)
        m_services.rejectedPins.reject(id);
    co_return allPatched;
}

// Deletes a pin together with its twins at the same place. True means the deletion was recorded on
// the device, not that the backend took it; false comes only from a blank gate id.
// softDeleteOnePin is the variant that reports the backend's part.
QCoro::Task<bool> SupabaseSender::softDeleteTerminalPin(PinDeletion deletion)
{
    if (deletion.gateId.trimmed().isEmpty()) {
        qCInfo(lcSupabase).noquote()
            << u"[Supabase] softDeleteTerminalPin skipped (no gate_id; loc=%1)"_s.arg(
                   deletion.locationId);
        co_return false;
    }
    const PinToDelete pin = co_await _pinToDelete(deletion);

    QList<StoredPin> placePins;
    // The place's pins are read only when the pin could have twins, which saves a request
    // otherwise. Here deleted_at is selected, so the plan can tell pins that are already deleted.
    if (pin.mayHaveTwins()) {
        const QString query
            = F::join({F::eq(u"location_id"_s, pin.locationId),
                       F::select({u"gate_id"_s, u"gate_role"_s, u"coordinates"_s, u"deleted_at"_s}),
                       F::limit(placePinsLimit)});
        // Without the place's pins only this pin goes; its twins stay.
        const ReadResult<QList<QJsonObject>> rows = co_await _get(terminalsTable, query);
        for (const QJsonObject &placeRow : rows.valueOr({}))
            placePins.append(storedPinOf(placeRow));
    }
    const PinDeletionPlan plan = PinTwins::plan(pin, placePins);
    const bool inBackend = co_await _tombstonePins(plan);
    Q_UNUSED(inBackend) // tombstoned on the device either way
    co_return true;
}

// Unlike softDeleteTerminalPin, this leaves twins alone and tells a full removal from one that
// reached only the device.
QCoro::Task<SupabaseSender::PinRemoval> SupabaseSender::softDeleteOnePin(PinDeletion deletion)
{
    if (deletion.gateId.trimmed().isEmpty())
        co_return PinRemoval::notRemoved;
    const PinToDelete pin = co_await _pinToDelete(deletion);
    // The empty list stands for "no other pins at this place", so the plan has no twins to take
    // along.
    const PinDeletionPlan plan = PinTwins::plan(pin, {});
    const bool inBackend = co_await _tombstonePins(plan);
    co_return inBackend ? PinRemoval::removed : PinRemoval::removedOnDeviceOnly;
}

// The backend keeps another company's pin as it was: it refuses a new role or place (409) and
// answers a new name or label with the pin unchanged, so the stored row tells whether the
// change was taken.
QCoro::Task<SupabaseSender::PinUpdateOutcome> SupabaseSender::updatePin(PinUpdate update)
{
    const QString gateId = update.gateId.trimmed();
    const std::variant<PinPlace, PinPlaceRefusal> placeOrRefusal
        = PinPlacement::place(update.name, update.locationId);
    if (const auto *refusal = std::get_if<PinPlaceRefusal>(&placeOrRefusal)) {
        logRefusal(*refusal);
        co_return PinUpdateOutcome::notSaved;
    }
    if (gateId.isEmpty())
        co_return PinUpdateOutcome::notSaved;
    const PinPlace place = std::get<PinPlace>(placeOrRefusal);
    const QString role = update.gateRole.trimmed().toLower();
    const QString label = update.pointLabel.trimmed();
    // Unlike the update in createNewTerminal, all four fields are always sent, and an empty label
    // goes out as null so that the user can remove it.
    const QJsonObject changes{
        {u"location_name"_s, place.name},
        {u"location_id"_s, place.locationId},
        {u"gate_role"_s, role},
        {pointLabelColumn, label.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(label)},
    };
    const QString filter = F::eq(u"gate_id"_s, gateId);
    const UpdatedRows updated = co_await _patchCounted(terminalsTable, filter, changes);
    if (!updated.result.stored) {
        const int status = updated.result.status;
        // These statuses mean the backend answered and said no, so they are kept apart from
        // failures such as a 500 or a lost connection.
        const bool refused = status == pinChangeRefusedStatus || status == 401 || status == 403;
        // The && binds tighter than the conditional: a 403 with changedNone unset gives refused,
        // while the same 403 with changedNone set, or any 500, gives notSaved.
        co_return refused && !updated.changedNone ? PinUpdateOutcome::refused
                                                  : PinUpdateOutcome::notSaved;
    }
    // first() needs a list that is not empty, so this relies on _patchCounted reporting stored
    // only together with at least one row.
    const QJsonObject stored = updated.rows.first();
    // The values are compared after the same trimming and lower casing that was applied to what
    // was sent, so a mere difference in case of the role is not taken for a refusal. The place id
    // is not compared, as a refused place shows up as an error status above.
    const bool taken = JsonFields::text(stored, u"location_name") == place.name
        && JsonFields::text(stored, u"gate_role").toLower() == role
        && JsonFields::text(stored, u"point_label").trimmed() == label;
    if (!taken) {
        qCInfo(lcSupabase).noquote()
            << u"[Supabase] updatePin %1: the backend kept the pin as it was"_s.arg(gateId);
        co_return PinUpdateOutcome::refused;
    }
    // The place's name is its profile's: the pins of the place show the new one.
    const QString type = JsonFields::text(stored, u"location_type");
    const bool renamed = co_await upsertLocationProfile(place.name, place.locationId, type);
    Q_UNUSED(renamed) // the pin itself has its new name either way
    co_return PinUpdateOutcome::saved;
}

// Stores the answer as a row of its own and then moves the pin's trust counters. The result speaks
// only for the row: the counters are bumped even if storing it failed, and their outcome is not
// returned.
QCoro::Task<bool> SupabaseSender::recordPointConfirmation(PointConfirmation confirmation)
{
    const QString locationId = confirmation.locationId.trimmed();
    if (locationId.isEmpty())
        co_return false;
    const QString gateId = confirmation.gateId.trimmed();
    const QString action = confirmation.action.trimmed();
    const std::optional<GeoPoint> position = co_await _confirmationPosition(confirmation);
    const QJsonObject row{
        {u"location_id"_s, locationId},
        {u"gate_id"_s, gateId},
        {u"gate_role"_s, confirmation.gateRole.trimmed().toLower()},
        {u"driver_phone"_s, InputNormalizer::cleanPhone(confirmation.driverPhone)},
        {u"action"_s, action},
        {u"trigger_type"_s, confirmation.triggerType.trimmed()},
        {u"lat"_s, position ? QJsonValue(position->lat) : QJsonValue(QJsonValue::Null)},
        {u"lng"_s, position ? QJsonValue(position->lng) : QJsonValue(QJsonValue::Null)},
    };
    const QString table = u"terminal_point_confirmations"_s;
    const bool stored = co_await _postTable(table, row);
    // Lower casing happens for the classification only; the row keeps the action as it was given,
    // apart from outer spaces.
    const PinFeedback feedback = PinTrust::feedbackOf(action.toLower());
    const QString driver = InputNormalizer::cleanPhone(confirmation.driverPhone);
    co_await _bumpPinTrust(feedback, gateId, driver);
    co_return stored;
}

QCoro::Task<std::optional<GeoPoint>>
SupabaseSender::_confirmationPosition(PointConfirmation confirmation)
{
    // The reported position comes first, the pin's stored coordinates second. If neither can be
    // had, the result is empty and the confirmation is stored with null for lat and lng.
    if (const std::optional<GeoPoint> stood
        = GeoPoint::fromDegrees(confirmation.lat, confirmation.lng))
        co_return stood;
    const QString gateId = confirmation.gateId.trimmed();
    if (gateId.isEmpty())
        co_return std::nullopt;
    const QStringList columns{u"coordinates"_s};
    const ReadResult<std::optional<QJsonObject>> pin = co_await _pinRow(gateId, columns);
    const std::optional<QJsonObject> row = pin.valueOr(std::nullopt);
    co_return row ? GeoPoint::fromText(JsonFields::text(*row, u"coordinates")) : std::nullopt;
}

QCoro::Task<> SupabaseSender::_bumpPinTrust(PinFeedback feedback, QString gateId,
                                            QString driverPhone)
{
    // A blank gate id or an action that is neither confirming nor rejecting has no counter to
    // move, so no request is made.
    if (gateId.isEmpty() || feedback == PinFeedback::none)
        co_return;
    const bool confirming = feedback == PinFeedback::confirming;
    const QJsonObject arguments{{u"p_gate_id"_s, gateId},
                                {u"p_feedback"_s, confirming ? u"confirm"_s : u"reject"_s},
                                {u"p_driver_phone"_s, driverPhone},
                                {u"p_hit_at"_s, JsonFields::localIsoMicrosText(now())}};
    const std::chrono::milliseconds timeout = m_rest.timeout();
    const RestResult result = co_await _rpc(pinTrustProcedure, arguments, timeout);
    std::optional<PinCounters> after;
    // Only a missing procedure leads to the fallback. After other errors the counters may already
    // have been raised, so a second bump by patch could count the answer twice. `after` then stays
    // empty and no deletion follows.
    if (result.saysProcedureMissing()) {
        after = co_await _bumpPinTrustByPatch(feedback, gateId);
    } else if (!result.ok()) {
        qCDebug(lcSupabase).noquote() << u"[Supabase] _bumpPinTrust skipped: %1"_s.arg(gateId);
    } else if (result.json.isObject()) {
        after = countersOf(result.json.toObject());
    }
    // Only a rejection can delete a pin, and only on counters that include it. A confirmation
    // never gets here, even if the counts alone would meet the rule.
    if (after && !confirming
        && PinTrust::shouldSoftDeleteAfterReject(after->confirmCount, after->rejectCount)) {
        // The gate id is enough: _pinToDelete looks up the place and coordinates in the stored
        // row.
        const PinDeletion deletion{
            .gateId = gateId, .locationId = {}, .latitude = {}, .longitude = {}};
        const bool deleted = co_await softDeleteTerminalPin(deletion);
        Q_UNUSED(deleted) // tombstoned on the device whatever the backend said
    }
}

// A backend without the procedure: the counters are read and written back, so two answers at
// the same moment may count once, and every confirmation counts as another driver.
QCoro::Task<std::optional<PinCounters>> SupabaseSender::_bumpPinTrustByPatch(PinFeedback feedback,
                                                                             QString gateId)
{
    const QStringList counterColumns = {u"gate_id"_s, u"confirm_count"_s, u"reject_count"_s,
                                        u"unique_drivers"_s, u"popularity"_s};
    const ReadResult<std::optional<QJsonObject>> pin = co_await _pinRow(gateId, counterColumns);
    // An unreadable or absent pin gives no counters, so the caller has nothing to base a deletion
    // on.
    if (!pin.ok() || !*pin)
        co_return std::nullopt;
    const PinCounters before = countersOf(**pin);
    const PinTrustBump bump = PinTrust::bump(before, feedback);

    // last_hit_at is set in any case, so the patch has content even when no counter changed.
    QJsonObject changes{{u"last_hit_at"_s, JsonFields::localIsoMicrosText(now())}};
    putChangedCounters(changes, before, bump.counters);
    const QString filter = F::eq(u"gate_id"_s, gateId);
    const bool patched = co_await _patch(terminalsTable, filter, changes);
    if (!patched)
        qCDebug(lcSupabase).noquote() << u"[Supabase] _bumpPinTrust skipped: %1"_s.arg(gateId);
    co_return bump.counters;
}

// Adds one sample row and leaves the pin itself and its counters untouched. Only the location id
// is required; a blank gate id is stored as empty text.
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
        {u"event_type"_s, GateDirections::toWire(sample.direction)},
    };
    const QString table = u"terminal_samples"_s;
    const bool stored = co_await _postTable(table, row);
    co_return stored;
}
