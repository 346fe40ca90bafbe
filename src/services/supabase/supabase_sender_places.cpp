// What is known about a place besides its pins: its profile (`location_profiles`), the firms
// working there (`location_firms`), its drawn zones (`location_boundaries`) and the other names
// it is known by (`location_aliases`).
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "core/places/gate_loader.h"
#include "core/places/location_name_filter.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_logging.h"
#include "supabase_sender.h"

using namespace Qt::StringLiterals;
namespace F = PostgrestFilter;

namespace {

const QString profilesTable = u"location_profiles"_s;
const QString firmsTable = u"location_firms"_s;
const QString aliasesTable = u"location_aliases"_s;
// Stands in for a blank location id, for a place with no row in either table, and as the fallback
// when a row's type is read.
const QString defaultTypeCode = u"terminal"_s;

} // namespace

// Looks the profile up first and then patches or inserts, so the two cases stay apart and the pins
// are renamed only where that makes sense. The result tells about the profile write alone: a
// failed rename of the pins does not turn it into false. A blank id ends it before any request.
QCoro::Task<bool> SupabaseSender::upsertLocationProfile(QString displayName, QString locationId,
                                                        QString locationType)
{
    const QString id = locationId.trimmed();
    if (id.isEmpty())
        co_return false;
    const QString name = displayName.trimmed();
    // A blank name falls back to the id, so neither the profile nor the pins get an empty name: id
    // "gate_7" with name "  " is shown as "gate_7".
    const QString shownName = name.isEmpty() ? id : name;
    const QString idFilter = F::eq(u"location_id"_s, id);
    const QString lookup = F::join({idFilter, F::select({u"location_id"_s}), F::limit(1)});
    const ReadResult<QList<QJsonObject>> lookedUp = co_await _get(profilesTable, lookup);
    // A profile the lookup could not tell of is inserted: a stored one refuses the insert.
    const bool profileExists = lookedUp.ok() && !lookedUp->isEmpty();

    // The same row serves the insert and the update, so an update replaces name, type and time
    // together. The type is stored trimmed and in lower case, " Terminal " becoming "terminal".
    const QJsonObject row{
        {u"location_id"_s, id},
        {u"display_name"_s, shownName},
        {u"location_type"_s, locationType.trimmed().toLower()},
        {u"updated_at"_s, JsonFields::localIsoMicrosText(now())},
    };
    bool written = false;
    if (profileExists)
        written = co_await _patch(profilesTable, idFilter, row);
    else
        written = co_await _postTable(profilesTable, row);
    // A refused insert (a profile the failed lookup missed) renames nothing; a refused update
    // still renames the pins, which then show the name the planner chose.
    if (profileExists || written) {
        const QString pinsTable = u"terminals"_s;
        // The filter on location_id is reused here, so each pin of this place takes the new name,
        // not just one.
        const QJsonObject rename{{u"location_name"_s, shownName}};
        const bool renamed = co_await _patch(pinsTable, idFilter, rename);
        Q_UNUSED(renamed)
    }
    co_return written;
}

// Asks the profile first, then the pins, and settles for the default code when neither has a row.
// A read that failed is handed back as a failure, so the caller can tell it from a place of the
// default type.
QCoro::Task<ReadResult<QString>> SupabaseSender::fetchLocationTypeCode(QString locationId)
{
    const QString id = locationId.trimmed();
    if (id.isEmpty())
        co_return defaultTypeCode;
    // One query does for both tables, because each has the columns location_id and location_type.
    const QString query
        = F::join({F::eq(u"location_id"_s, id), F::select({u"location_type"_s}), F::limit(1)});
    ReadResult<QList<QJsonObject>> rows = co_await _get(profilesTable, query);
    // The pins are asked only after a successful read that found no profile. Falling through on a
    // failed read as well could hide a profile that says something else.
    if (rows.ok() && rows->isEmpty()) {
        const QString pinsTable = u"terminals"_s;
        rows = co_await _get(pinsTable, query);
    }
    const auto typeCode = [](const QList<QJsonObject> &found) {
        return found.isEmpty() ? defaultTypeCode
                               : JsonFields::text(found.first(), u"location_type", defaultTypeCode);
    };
    co_return rows.map(typeCode);
}

// Records that a firm works at a place. The first report inserts the firm, and a later one for the
// same firm id raises its popularity, by which fetchLocationFirms sorts.
QCoro::Task<bool> SupabaseSender::upsertLocationFirm(QString companyId, QString createdByPhone,
                                                     QString firmName, QString locationId,
                                                     QString firmId)
{
    const QString place = locationId.trimmed();
    // Cleaned before anything else uses it, so the junk check, the slug in the id and the stored
    // name all work on the same text.
    const QString name = LocationNameFilter::normalizeDisplay(firmName.trimmed());
    if (place.isEmpty() || name.isEmpty())
        co_return false;
    if (LocationNameFilter::shouldRejectTerminalCreate(name)) {
        qCInfo(lcSupabase).noquote() << u"[Supabase] reject junk firm name: "_s + name;
        co_return false;
    }
    // Without a given id it is built from place and name: place "p1" and a name whose slug is
    // "acme" give "p1_acme". Reporting the same name there again yields the same id and so finds
    // the stored row instead of adding a second one.
    const QString id
        = firmId.trimmed().isEmpty() ? place + u'_' + GateLoader::slug(name) : firmId.trimmed();
    const QString idFilter = F::eq(u"firm_id"_s, id);
    const QString lookup
        = F::join({idFilter, F::select({u"firm_id"_s, u"popularity"_s}), F::limit(1)});
    // A firm the lookup could not tell of is inserted: a stored one refuses the insert.
    const ReadResult<QList<QJsonObject>> found = co_await _get(firmsTable, lookup);
    const QString updatedAt = JsonFields::localIsoMicrosText(now());
    if (found.ok() && !found->isEmpty()) {
        // A stored popularity of 4 becomes 5, and a row without a readable one counts as 1 and
        // becomes 2. The creator's phone and company are left out, so they stay as first inserted.
        // The place is written, so a firm given by its own id moves to the place named here.
        const QJsonObject changes{
            {u"firm_name"_s, name},
            {u"location_id"_s, place},
            {u"popularity"_s, JsonFields::integer(found->first(), u"popularity", 1) + 1},
            {u"updated_at"_s, updatedAt},
        };
        const bool updated = co_await _patch(firmsTable, idFilter, changes);
        co_return updated;
    }
    const QJsonObject row{
        {u"firm_id"_s, id},
        {u"location_id"_s, place},
        {u"firm_name"_s, name},
        {u"created_by_phone"_s, InputNormalizer::cleanPhone(createdByPhone)},
        {u"company_id"_s, InputNormalizer::cleanCompanyId(companyId)},
        {u"popularity"_s, 1},
        {u"updated_at"_s, updatedAt},
    };
    const bool inserted = co_await _postTable(firmsTable, row);
    co_return inserted;
}

// A blank id leaves the place filter out and asks for the firms of all places. Either way the most
// popular come first, and the loop below keeps that order.
QCoro::Task<ReadResult<QList<LocationFirm>>> SupabaseSender::fetchLocationFirms(QString locationId)
{
    const QString id = locationId.trimmed();
    QStringList parts = {F::select({u"*"_s}), F::order({u"popularity.desc"_s})};
    if (!id.isEmpty())
        parts.prepend(F::eq(u"location_id"_s, id));
    const QString query = F::join(parts);
    const ReadResult<QList<QJsonObject>> rows = co_await _get(firmsTable, query);
    const auto namedFirms = [](const QList<QJsonObject> &found) {
        QList<LocationFirm> firms;
        for (const QJsonObject &row : found) {
            const std::optional<LocationFirm> firm = LocationFirm::fromRow(row);
            // A firm needs both an id and a visible name to be listed; a row lacking either is
            // dropped without failing the read.
            if (firm && !firm->firmId.isEmpty() && !firm->firmName.trimmed().isEmpty())
                firms.append(*firm);
        }
        return firms;
    };
    co_return rows.map(namedFirms);
}

// A failed read comes back as an error, not as an empty list, so "no zones drawn" and "zones
// unknown" stay distinct for the caller.
QCoro::Task<ReadResult<QList<LocationBoundary>>> SupabaseSender::fetchLocationBoundaries()
{
    const QString table = u"location_boundaries"_s;
    const QString allColumns = F::select({u"*"_s});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(table, allColumns);
    if (!rows.ok())
        co_return rows.error();
    QList<LocationBoundary> boundaries;
    for (const QJsonObject &row : *rows) {
        std::optional<LocationBoundary> boundary = LocationBoundary::fromRow(row);
        // One bad row costs that zone only: the others still guard their places.
        if (!boundary) {
            qCInfo(lcSupabase).noquote()
                << u"[Supabase] fetchLocationBoundaries: skipped unusable row boundary_id=%1"_s.arg(
                       JsonFields::text(row, u"boundary_id"));
            continue;
        }
        boundaries.append(std::move(*boundary));
    }
    co_return boundaries;
}

// Posts through m_rest directly instead of _postTable, because the caller gets the status, body
// and error of the answer, not just a bool, and sets its own time limit. A blank place or alias
// returns a default push without a request.
QCoro::Task<PlacesBackend::LocationAliasPush>
SupabaseSender::pushLocationAlias(LocationAlias alias, std::chrono::milliseconds timeLimit)
{
    // The trimmed values are put back into the alias, since toRow below builds the row from it.
    alias.locationId = alias.locationId.trimmed();
    alias.aliasName = alias.aliasName.trimmed();
    if (alias.locationId.isEmpty() || alias.aliasName.isEmpty())
        co_return LocationAliasPush{};
    const QJsonObject row = alias.toRow();
    // Asks for a merge, so pushing an alias that is already stored updates its row instead of
    // being refused as a duplicate.
    const RestClient::Prefer mergeIntoItsRow = RestClient::preferUpsert;
    const QString noQuery;
    const RestClient::TimeLimit limit = timeLimit;
    const RestResult result
        = co_await m_rest.post(aliasesTable, row, mergeIntoItsRow, noQuery, limit);
    co_return LocationAliasPush{
        .status = result.status, .body = result.body, .error = result.error};
}

QCoro::Task<ReadResult<QList<LocationAlias>>>
SupabaseSender::fetchLocationAliases(std::chrono::milliseconds timeLimit)
{
    // Popularity only orders the rows and is not fetched: PostgREST can sort by a column that is
    // not selected.
    const QString query = F::join(
        {F::select({u"location_id"_s, u"alias_name"_s}), F::order({u"popularity.desc"_s})});
    const RestClient::Prefer noPreference;
    const RestClient::TimeLimit limit = timeLimit;
    const RestResult result = co_await m_rest.get(aliasesTable, query, noPreference, limit);
    const ReadResult<QJsonValue> answer = result.asRead();
    if (!answer.ok())
        co_return answer.error();
    // An answer that is valid JSON but no array, such as a single object, is a failure. Treating
    // it as an empty list would tell the caller that no aliases exist.
    if (!answer->isArray())
        co_return ReadError{ReadFailure::unreadable, result.status, u"not a list of rows"_s};
    // Elements that are not rows are passed over one by one.
    QList<LocationAlias> aliases;
    for (const QJsonValue &element : answer->toArray()) {
        if (element.isObject())
            aliases.append(LocationAlias::fromRow(element.toObject()));
    }
    co_return aliases;
}
