// Cloud copies of CMR notes (`cmr_documents`), the vehicle registry (`vehicles`) and the
// drivers' cargo cards (`cargo_cards`).
#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_logging.h"
#include "supabase_sender.h"

using namespace Qt::StringLiterals;
namespace Filter = PostgrestFilter;

namespace {

// Turns typed arguments into PostgREST requests, and the rows that come back into notes, vehicles
// and cards. The helpers at the top hold the row mapping and number matching that several methods
// share. Lookups by number clean it first and answer "none" for an empty one without asking the
// backend. Reads keep a failed request apart from an answer with nothing in it, and linking a card
// depends on that: a new card is created only after a read that succeeded and found none. Some
// matching is done by the filter, some here after the rows arrive.
const QString cmrTable = u"cmr_documents"_s;
const QString vehiclesTable = u"vehicles"_s;
const QString cardsTable = u"cargo_cards"_s;
const QString vehicleLookupProcedure = u"app_lookup_vehicle_unit"_s;
// The most notes read for one container; a finished note is looked for among these.
constexpr int cmrContainerRowsLimit = 20;

// The records of the rows; a row that yields no note is logged and skipped, so one broken
// copy does not hide the company's other notes.
QList<CmrCloudRecord> readCmrRows(const QList<QJsonObject> &rows, const QString &operation,
                                  const QDateTime &now)
{
    QList<CmrCloudRecord> records;
    records.reserve(rows.size());
    for (const QJsonObject &row : rows) {
        // Declared inside the loop, so the reason logged for one row cannot be left over from an
        // earlier one.
        QString error;
        std::optional<CmrCloudRecord> record = CmrCloudRecord::fromRow(row, now, &error);
        if (record)
            records.append(std::move(*record));
        else
            qCWarning(lcSupabase).noquote()
                << u"[Supabase] %1: skipped row: %2"_s.arg(operation, error);
    }
    return records;
}

// Only the row's side is normalised here, so the caller must pass a number already put through
// normalizeVehicleNumber. Callers also turn an empty number away first: it would match a row whose
// plate or fleet number normalises to nothing.
bool matchesNumber(const QJsonObject &row, const QString &normalizedNumber)
{
    return InputNormalizer::normalizeVehicleNumber(JsonFields::text(row, u"primary_plate"))
        == normalizedNumber
        || InputNormalizer::normalizeVehicleNumber(JsonFields::text(row, u"primary_internal"))
        == normalizedNumber;
}

// A missing or unknown type counts as a truck, so such a row can be found by a truck search that
// compares types here, but not by one where the backend filters on the type column.
VehicleType rowVehicleType(const QJsonObject &row)
{
    return VehicleTypes::fromString(JsonFields::text(row, u"vehicle_type"))
        .value_or(VehicleType::truck);
}

// The query of the company's vehicles of the type, every column.
QString companyVehiclesQuery(const QString &company, VehicleType type)
{
    return Filter::join({Filter::eq(u"company_id"_s, company),
                         Filter::eq(u"vehicle_type"_s, enumName(type)), Filter::select({u"*"_s})});
}

// The unit of a vehicle row: its id (or plate and fleet number when it has none), its numbers
// as stored, and the company that last saved it.
VehicleUnit unitOfRow(const QJsonObject &row, const QDateTime &now)
{
    const QString plate = JsonFields::text(row, u"primary_plate");
    const QString internal = JsonFields::text(row, u"primary_internal");
    QStringList numbers;
    // Empty numbers are left out, so the list holds two, one or no entries, the plate first.
    for (const QString &each : {plate, internal}) {
        if (!each.isEmpty())
            numbers.append(each);
    }
    // The substitute id joins both numbers with a hyphen: plate "AA1234BB" and fleet number "17"
    // give "AA1234BB-17", and with no fleet number "AA1234BB-". It therefore changes when either
    // number does.
    QString unitId = JsonFields::text(row, u"id");
    if (unitId.isEmpty())
        unitId = plate + u'-' + internal;
    // The update time is the moment of reading handed in by the caller, not the row's own
    // updated_at column.
    return VehicleUnit{
        .unitId = unitId,
        .vehicleType = rowVehicleType(row),
        .numbers = numbers,
        .lastKnownOrg = JsonFields::text(row, u"company_id"),
        .updatedAt = now,
    };
}

// A card row as the table holds it; the status is "active" when missing.
CargoCard cardFromRow(const QJsonObject &row, bool withIssueTime)
{
    CargoCard card{
        .cardNumber = JsonFields::text(row, u"card_number"),
        .driverPhone = JsonFields::text(row, u"driver_phone"),
        .driverName = JsonFields::text(row, u"driver_name"),
        .companyId = JsonFields::text(row, u"company_id"),
    };
    // Without this flag the card keeps its default issue time, which callers must not take for a
    // stored one.
    if (withIssueTime)
        card.issuedAt = JsonFields::dateTime(row, u"issued_at");
    card.status = JsonFields::text(row, u"status", u"active"_s);
    // A column that is present but holds empty text also counts as active.
    if (card.status.isEmpty())
        card.status = u"active"_s;
    return card;
}

// The number is trimmed and upper-cased in the same way as linkCargoCard stores it, so a number
// typed in lower case still finds its card.
QString cardNumberFilter(const QString &cardNumber)
{
    return Filter::eq(u"card_number"_s, InputNormalizer::upperTrimmed(cardNumber));
}

// A card row as the program stores it: the holder's phone as digits, the company normalised.
QJsonObject newCardRow(const QString &number, const QString &companyId, const QString &driverName,
                       const QString &phoneDigits)
{
    // The number and the phone are written just as given: callers must have cleaned both. Name and
    // company are cleaned here.
    return {
        {u"card_number"_s, number},
        {u"driver_phone"_s, phoneDigits},
        {u"driver_name"_s, driverName.trimmed()},
        {u"company_id"_s, InputNormalizer::cleanCompanyId(companyId)},
        {u"status"_s, u"active"_s},
    };
}

} // namespace

// CMR cloud documents.

QCoro::Task<bool> SupabaseSender::upsertCmrCloudRecord(CmrCloudRecord record)
{
    const QJsonObject row = record.toUpsertRow();
    const bool stored = co_await _postTable(cmrTable, row, true);
    if (!stored)
        qCWarning(lcSupabase).noquote() << u"[Supabase] upsertCmrCloudRecord failed (SQL 059?)"_s;
    co_return stored;
}

QCoro::Task<ReadResult<QList<CmrCloudRecord>>>
SupabaseSender::fetchCmrCloudDocuments(QString companyId, int limit)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    // Without a company there is nothing to ask for: the answer is a successful empty list, not an
    // error.
    if (company.isEmpty())
        co_return QList<CmrCloudRecord>();
    const QString query
        = Filter::join({Filter::eq(u"company_id"_s, company), Filter::order({u"updated_at.desc"_s}),
                        Filter::limit(limit), Filter::select({u"*"_s})});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(cmrTable, query);
    // Taken once after the answer arrives, so the notes of one read share the same time.
    const QDateTime readAt = now();
    const auto records = [&readAt](const QList<QJsonObject> &found) {
        return readCmrRows(found, u"fetchCmrCloudDocuments"_s, readAt);
    };
    co_return rows.map(records);
}

QCoro::Task<ReadResult<std::optional<CmrCloudRecord>>>
SupabaseSender::fetchCmrCloudByContainer(QString companyId, QString containerNumber, QString tripId)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    const QString container = CmrCloudRecord::normalizeContainer(containerNumber);
    // An empty company or container gives "no note" as a successful read; sent as a filter, it
    // would search for rows with an empty value.
    if (company.isEmpty() || container.isEmpty())
        co_return std::nullopt;
    QStringList parts{Filter::eq(u"company_id"_s, company),
                      Filter::eq(u"container_number"_s, container)};
    // A blank trip widens the search to the container's notes from any trip of the company.
    if (!tripId.trimmed().isEmpty())
        parts.append(Filter::eq(u"trip_id"_s, tripId.trimmed()));
    // The newest notes come first, and the choice below relies on that order.
    parts.append({Filter::order({u"updated_at.desc"_s}), Filter::limit(cmrContainerRowsLimit),
                  Filter::select({u"*"_s})});
    const QString query = Filter::join(parts);
    const ReadResult<QList<QJsonObject>> rows = co_await _get(cmrTable, query);
    if (!rows.ok())
        co_return rows.error();
    // Broken rows drop out here, so the choice is made among the readable notes only. If none is
    // readable, the answer is the same as for no rows.
    const QList<CmrCloudRecord> records = readCmrRows(*rows, u"fetchCmrCloudByContainer"_s, now());
    if (records.isEmpty())
        co_return std::nullopt;
    // The newest finished note wins even over a later unfinished one; with none finished, the
    // newest note is taken. For example, with an unfinished note from 10:00 and finished ones from
    // 09:00 and 08:00, the one from 09:00 is returned.
    const auto finished = std::find_if(records.cbegin(), records.cend(), [](const auto &record) {
        return record.status == CmrDocStatus::finished;
    });
    co_return std::optional(finished != records.cend() ? *finished : records.first());
}

QCoro::Task<bool> SupabaseSender::deleteCmrCloudDocument(QString companyId, QString containerNumber,
                                                         QString tripId)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    const QString container = CmrCloudRecord::normalizeContainer(containerNumber);
    const QString trip = tripId.trimmed();
    // Unlike the lookup, the trip is required here: without it the filter would delete the
    // container's notes from other trips as well.
    if (company.isEmpty() || container.isEmpty() || trip.isEmpty())
        co_return false;
    const QString filter = Filter::join({Filter::eq(u"company_id"_s, company),
                                         Filter::eq(u"container_number"_s, container),
                                         Filter::eq(u"trip_id"_s, trip)});
    const RestResult result = co_await m_rest.remove(cmrTable, filter);
    // PostgREST also reports success when the filter matched no row, so true does not prove that a
    // note was there.
    co_return result.isSuccess();
}

// Vehicles. Every read and write names the caller's company: a row of another company is
// never found, changed or moved.

QCoro::Task<bool> SupabaseSender::saveVehiclePair(VehiclePair pair)
{
    const QString company = InputNormalizer::cleanCompanyId(pair.companyId);
    QString plate = InputNormalizer::upperTrimmed(pair.plate);
    QString internal = InputNormalizer::upperTrimmed(pair.internal);
    // One number is enough to save a vehicle, but with neither there would be nothing to recognise
    // it by later.
    if (company.isEmpty() || (plate.isEmpty() && internal.isEmpty()))
        co_return false;
    const QString typeName = enumName(pair.vehicleType);

    std::optional<QJsonObject> found;
    // The plate is tried first, the fleet number only if the plate found nothing. Each is compared
    // with both columns, so a number once stored in the other column still finds its vehicle. For
    // example, when a truck known as "17" gets a new plate, the plate search finds nothing, the
    // search for "17" finds the row, and that row receives the new plate.
    for (const QString &number : {plate, internal}) {
        if (number.isEmpty())
            continue;
        const QString query = Filter::join(
            {Filter::eq(u"company_id"_s, company), Filter::eq(u"vehicle_type"_s, typeName),
             Filter::anyOf({Filter::condition(u"primary_plate"_s, u"eq"_s, number),
                            Filter::condition(u"primary_internal"_s, u"eq"_s, number)}),
             Filter::select({u"id"_s, u"primary_plate"_s, u"primary_internal"_s}),
             Filter::limit(1)});
        // A vehicle the search could not tell of is inserted.
        const ReadResult<QList<QJsonObject>> rows = co_await _get(vehiclesTable, query);
        if (rows.ok() && !rows->isEmpty()) {
            found = rows->first();
            break;
        }
    }
    // A number the caller left out is taken from the stored row. Otherwise the update, which
    // writes both columns, would erase it: saving only the plate of a vehicle stored with fleet
    // number "17" keeps "17".
    if (found) {
        if (plate.isEmpty())
            plate = InputNormalizer::upperTrimmed(JsonFields::text(*found, u"primary_plate"));
        if (internal.isEmpty())
            internal = InputNormalizer::upperTrimmed(JsonFields::text(*found, u"primary_internal"));
    }
    const QJsonObject row{
        {u"company_id"_s, company},
        {u"vehicle_type"_s, typeName},
        {u"primary_plate"_s, plate},
        {u"primary_internal"_s, internal},
        {u"updated_at"_s, JsonFields::localIsoMicrosText(now())},
    };
    // A row found without a readable id cannot be addressed by a patch, so it goes the same way as
    // no row: to the insert.
    const QString id = found ? JsonFields::text(*found, u"id") : QString();
    if (!id.isEmpty()) {
        // The company is named beside the id, so the patch cannot reach a row that has meanwhile
        // moved to another company.
        const QString filter
            = Filter::join({Filter::eq(u"id"_s, id), Filter::eq(u"company_id"_s, company)});
        const bool patched = co_await _patch(vehiclesTable, filter, row);
        co_return patched;
    }
    const bool inserted = co_await _postTable(vehiclesTable, row);
    co_return inserted;
}

QCoro::Task<ReadResult<std::optional<VehiclePair>>>
SupabaseSender::lookupVehicle(QString companyId, QString number, VehicleType type)
{
    const QString wanted = InputNormalizer::normalizeVehicleNumber(number);
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    if (wanted.isEmpty() || company.isEmpty())
        co_return std::nullopt;
    // The company's vehicles of this type are fetched whole and searched here, because stored
    // numbers have to be normalised before they are compared and an eq filter compares them as
    // stored.
    const QString query = companyVehiclesQuery(company, type);
    const ReadResult<QList<QJsonObject>> rows = co_await _get(vehiclesTable, query);
    const auto pairOf = [&](const QList<QJsonObject> &found) -> std::optional<VehiclePair> {
        const auto row = std::ranges::find_if(
            found, [&](const QJsonObject &each) { return matchesNumber(each, wanted); });
        if (row == found.cend())
            return std::nullopt;
        // Company and type come from the arguments, since the query already held the rows to them.
        // The numbers are the stored ones in upper case, not the normalised text used for
        // matching.
        return VehiclePair{
            .companyId = company,
            .vehicleType = type,
            .plate = JsonFields::text(*row, u"primary_plate").toUpper(),
            .internal = JsonFields::text(*row, u"primary_internal").toUpper(),
        };
    };
    co_return rows.map(pairOf);
}

QCoro::Task<ReadResult<QList<VehicleUnit>>>
SupabaseSender::fetchCompanyVehicleUnits(QString companyId, VehicleType type)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    if (company.isEmpty())
        co_return QList<VehicleUnit>();
    const QString query = companyVehiclesQuery(company, type);
    const ReadResult<QList<QJsonObject>> rows = co_await _get(vehiclesTable, query);
    // One time for the whole list, so units read together carry equal update times.
    const QDateTime readAt = now();
    const auto unitsOf = [&readAt](const QList<QJsonObject> &found) {
        QList<VehicleUnit> units;
        units.reserve(found.size());
        for (const QJsonObject &row : found)
            units.append(unitOfRow(row, readAt));
        return units;
    };
    co_return rows.map(unitsOf);
}

QCoro::Task<ReadResult<std::optional<VehicleUnit>>>
SupabaseSender::lookupVehicleUnit(QString number, VehicleType type)
{
    const QString wanted = InputNormalizer::normalizeVehicleNumber(number);
    if (wanted.isEmpty())
        co_return std::nullopt;
    // Every company's vehicles are searched, but only the one found comes back, and only what
    // the unit is made of.
    const QJsonObject arguments{{u"p_number"_s, wanted}, {u"p_vehicle_type"_s, enumName(type)}};
    const std::chrono::milliseconds timeout = m_rest.timeout();
    // The procedure receives the normalised number and the type's name, the search itself running
    // in the backend.
    const RestResult found = co_await _rpc(vehicleLookupProcedure, arguments, timeout);
    const QDateTime readAt = now();
    // Only a missing procedure leads to the table search below. Any other failure is handed back
    // as a failed read, so a timeout does not set off a second, much larger request.
    if (!found.saysProcedureMissing()) {
        // The procedure answers null when no vehicle has the number.
        const auto unitOf = [&readAt](const QJsonValue &answer) -> std::optional<VehicleUnit> {
            if (!answer.isObject())
                return std::nullopt;
            return unitOfRow(answer.toObject(), readAt);
        };
        co_return found.asRead().map(unitOf);
    }
    // A backend without the procedure: the whole table, searched here.
    const QString everyVehicle = Filter::select({u"*"_s});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(vehiclesTable, everyVehicle);
    // The type is compared here rather than in the query, so rows with a missing or unknown type
    // are counted as trucks. The first row that fits both type and number is taken.
    const auto unitOfTable = [&](const QList<QJsonObject> &table) -> std::optional<VehicleUnit> {
        const auto row = std::ranges::find_if(table, [&](const QJsonObject &each) {
            return rowVehicleType(each) == type && matchesNumber(each, wanted);
        });
        if (row == table.cend())
            return std::nullopt;
        return unitOfRow(*row, readAt);
    };
    co_return rows.map(unitOfTable);
}

// Cargo cards.

QCoro::Task<std::optional<CargoCard>>
SupabaseSender::issueCargoCard(QString companyId, QString driverName, QString driverPhone)
{
    const QString digits = InputNormalizer::cleanPhone(driverPhone);
    // The card number is derived from the phone, so without digits there is no number to issue.
    if (digits.isEmpty())
        co_return std::nullopt;
    const QString number = CargoCard::numberFromPhone(digits);
    const QJsonObject row = newCardRow(number, companyId, driverName, digits);
    const bool stored = co_await _postTable(cardsTable, row);
    if (!stored)
        co_return std::nullopt;
    // The card is built from the arguments and the local clock, not read back from the table: name
    // and company are as the caller passed them, while the row holds them cleaned.
    co_return CargoCard{
        .cardNumber = number,
        .driverPhone = digits,
        .driverName = driverName,
        .companyId = companyId,
        .issuedAt = now(),
    };
}

QCoro::Task<ReadResult<std::optional<CargoCard>>>
SupabaseSender::fetchCargoCard(CargoCardQuery query)
{
    // No filter is sent: the conditions live in CargoCardQuery::matches, which needs a whole card,
    // so the rows are tested one by one here and the first match is returned.
    const QString columns = Filter::select({u"*"_s});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(cardsTable, columns);
    const auto cardOf = [&query](const QList<QJsonObject> &found) -> std::optional<CargoCard> {
        for (const QJsonObject &row : found) {
            const CargoCard card = cardFromRow(row, true);
            if (query.matches(card))
                return card;
        }
        return std::nullopt;
    };
    co_return rows.map(cardOf);
}

QCoro::Task<ReadResult<std::optional<CargoCard>>>
SupabaseSender::fetchCargoCardByNumber(QString cardNumber)
{
    if (cardNumber.trimmed().isEmpty())
        co_return std::nullopt;
    const QString query
        = Filter::join({cardNumberFilter(cardNumber), Filter::select({u"*"_s}), Filter::limit(1)});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(cardsTable, query);
    const auto firstCard = [](const QList<QJsonObject> &found) -> std::optional<CargoCard> {
        if (found.isEmpty())
            return std::nullopt;
        // The issue time is not read here, so a card found by number comes without it.
        return cardFromRow(found.first(), false);
    };
    co_return rows.map(firstCard);
}

QCoro::Task<std::optional<CargoCard>> SupabaseSender::linkCargoCard(QString cardNumber,
                                                                    QString companyId,
                                                                    QString driverName,
                                                                    QString driverPhone)
{
    const ReadResult<std::optional<CargoCard>> lookedUp
        = co_await fetchCargoCardByNumber(cardNumber);
    // A card that could not be read may exist: a new one then would be a second card.
    if (!lookedUp.ok())
        co_return std::nullopt;
    // A reference into lookedUp, which stays alive in the coroutine until the end, so it remains
    // valid across the awaits below.
    const std::optional<CargoCard> &known = *lookedUp;
    const QString digits = InputNormalizer::cleanPhone(driverPhone);
    if (!known) {
        // A number the office has not entered yet becomes this driver's card in his company.
        // The backend shows a driver no other company's cards, so such a card reads as unknown
        // too: its row is never touched, and the insert stands or falls by the table's key.
        const QString number = InputNormalizer::upperTrimmed(cardNumber);
        if (digits.isEmpty() || number.isEmpty())
            co_return std::nullopt;
        // The new card is active from the start and is held by this driver at once; no second step
        // links it.
        const QJsonObject row = newCardRow(number, companyId, driverName, digits);
        const std::optional<QJsonObject> stored = co_await _postReturning(cardsTable, row);
        if (!stored) {
            qCWarning(lcSupabase).noquote()
                << u"[Supabase] linkCargoCard: the new card was not stored"_s;
            co_return std::nullopt;
        }
        // An empty object means the row was stored but not sent back. The card is then built from
        // the row that was sent, which has no issue time.
        co_return cardFromRow(stored->isEmpty() ? row : *stored, true);
    }
    // Both phones are compared as digits, so the same phone written with spaces or a plus sign is
    // not taken for another driver.
    const QString holder = InputNormalizer::cleanPhone(known->driverPhone);
    // A card without a holder is free to take, and a card this driver already holds may be linked
    // again, for instance to renew his name or company.
    if (digits.isEmpty() || (!holder.isEmpty() && holder != digits)) {
        qCWarning(lcSupabase).noquote()
            << u"[Supabase] linkCargoCard: the card belongs to another driver"_s;
        co_return std::nullopt;
    }
    // Name and company are changed only when given; an empty argument leaves the stored value. The
    // card's status is not touched.
    QJsonObject changes{{u"driver_phone"_s, digits}};
    if (!driverName.isEmpty())
        changes.insert(u"driver_name"_s, driverName);
    if (!companyId.isEmpty())
        changes.insert(u"company_id"_s, InputNormalizer::cleanCompanyId(companyId));
    // Only while the card still has the holder read above: a card another driver took in
    // between is not taken from him.
    const QString holderFilter = known->driverPhone.isEmpty()
        ? u"or="_s + Filter::encode(u"(driver_phone.is.null,driver_phone.eq.\"\")"_s)
        : Filter::eq(u"driver_phone"_s, known->driverPhone);
    // The holder is compared with the phone exactly as it was read, not with its digits: a stored
    // phone with spaces in it would not equal its cleaned form, and no row would match. For a free
    // card both null and empty text count as no holder.
    const QString filter = Filter::join({cardNumberFilter(cardNumber), holderFilter});
    const std::optional<QList<QJsonObject>> stored
        = co_await _patchReturning(cardsTable, filter, changes);
    // An empty list means the request went through but no row matched, as when another driver took
    // the card after the read. Nothing was written then, so it counts as a failure too.
    if (!stored || stored->isEmpty()) {
        qCWarning(lcSupabase).noquote() << u"[Supabase] linkCargoCard: the card was not updated"_s;
        co_return std::nullopt;
    }
    // Built from the row the backend returned, so it shows the values now stored, including those
    // this call did not change.
    co_return cardFromRow(stored->first(), true);
}
