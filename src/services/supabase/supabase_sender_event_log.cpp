// The event journal: the `logs` table.
#include "core/models/common/enum_names.h"
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "core/models/trips/day_event.h"
#include "core/places/location_name_filter.h"
#include "core/places/scored_names.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_logging.h"
#include "supabase_sender.h"

#include <QJsonDocument>

using namespace Qt::StringLiterals;
namespace Filter = PostgrestFilter;

namespace {

const QString logsTable = u"logs"_s;
const QString eventKindColumn = u"event_kind"_s;

// "03.02.2025 09:05": day, month, hour and minute with two digits, the year as it is.
QString displayTime(const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    return u"%1.%2.%3 %4:%5"_s.arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year())
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}

QString jsonText(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The time the event happened; one later than now (a device clock set back meanwhile) is now.
QDateTime eventMoment(const TerminalEvent &event, const QDateTime &now)
{
    return event.eventTime.isValid() && event.eventTime <= now ? event.eventTime : now;
}

QJsonObject eventRow(const TerminalEvent &event, const QDateTime &now)
{
    const QDateTime at = eventMoment(event, now);
    QJsonObject row{
        {u"driver_phone"_s, InputNormalizer::cleanPhone(event.driverId)},
        {u"company_id"_s, InputNormalizer::cleanCompanyId(event.companyId)},
        {u"event_type"_s, event.eventType},
        {u"terminal_name"_s, event.terminalName},
        {u"truck_no"_s, event.truckNo},
        {u"chassis_no"_s, event.chassisNo},
        {u"container_no"_s, event.containerNo},
        {u"coordinates"_s, event.coordinates},
        {u"address_gps"_s, event.addressGps},
        {u"card_number"_s, event.cardNumber},
        {u"location_id"_s, event.locationId},
        {u"gate_id"_s, event.gateId},
        {u"event_time"_s, JsonFields::localIsoMicrosText(at)},
        {u"raw_json"_s,
         QJsonObject{{u"display_time_local"_s, displayTime(at.toLocalTime())},
                     {u"truck_no"_s, event.truckNo},
                     {u"chassis_no"_s, event.chassisNo}}},
    };
    if (event.kind)
        row.insert(eventKindColumn, enumName(*event.kind));
    if (!event.clientEventId.isEmpty())
        row.insert(u"client_event_id"_s, event.clientEventId);
    return row;
}

// A weak label (a bare number, a code) scores for no place.
void addPlaceName(ScoredNames &names, const QString &name, qint64 points)
{
    if (!LocationNameFilter::isWeakLocationLabel(name.trimmed()))
        names.add(name, points);
}

void logSavedNamesError(const QString &step, const QString &error)
{
    qCDebug(lcSupabase).noquote() << u"[Supabase] fetchSavedTerminalNames %1: %2"_s.arg(step,
                                                                                        error);
}

} // namespace

QCoro::Task<WriteResult> SupabaseSender::logTerminalEvent(TerminalEvent event)
{
    QJsonObject row = eventRow(event, now());
    // A schema without the kind column stores the row without its kind: the day's analyses then
    // read it by its text, as a row written before rows carried a kind.
    const QStringList optionalColumns{eventKindColumn};
    if (event.clientEventId.isEmpty()) {
        const WriteResult plain = co_await _postTableWithOptional(logsTable, row, optionalColumns);
        co_return plain;
    }
    // The write may be a retry of one that landed although its answer was lost: the backend
    // keeps the first row with this id and ignores the rest. The id keys the rows of one company
    // and driver, so a row of another sender with the same id keeps none of these out.
    const RestClient::Prefer prefer = RestClient::preferIgnoreDuplicates;
    const QString onConflict = u"on_conflict=company_id,driver_phone,client_event_id"_s;
    RestResult result = co_await m_rest.post(logsTable, row, prefer, onConflict);
    if (!result.isSuccess() && row.contains(eventKindColumn)
        && result.saysColumnMissing(eventKindColumn)) {
        row.remove(eventKindColumn);
        result = co_await m_rest.post(logsTable, row, prefer, onConflict);
    }
    if (result.isSuccess())
        co_return WriteResult{true, result.status};
    if (result.saysColumnMissing(u"client_event_id")) {
        // A schema without the id column: store the row as an ordinary insert. Any other
        // refusal keeps the id, or a replay would lose its protection against doubles.
        row.remove(u"client_event_id"_s);
        const WriteResult retried
            = co_await _postTableWithOptional(logsTable, row, optionalColumns);
        co_return retried;
    }
    co_return WriteResult{false, result.status};
}

QCoro::Task<WriteResult> SupabaseSender::submitTripReport(TripReport report, QString clientEventId)
{
    const QString minutes = QString::number(report.durationMinutes());
    TerminalEvent event;
    event.companyId = report.companyId;
    event.driverId = report.driverId;
    event.kind = DayEventKind::tripReport;
    event.eventType = u"TRIP_REPORT"_s;
    // The row is of the trip's end, also when an offline queue sends it later.
    event.eventTime = report.endedAt;
    event.terminalName = u"Рейс "_s + report.tripId + u" ("_s + minutes + u" хв)"_s;
    event.coordinates = u"trip_duration_min="_s + minutes;
    event.addressGps = jsonText(report.toJson());
    const RigNumbers &rig = report.rig;
    event.truckNo = rig.truck.plate + u" / "_s + rig.truck.internal;
    event.chassisNo = rig.chassis.plate + u" / "_s + rig.chassis.internal;
    event.containerNo = rig.container.number;
    event.clientEventId = clientEventId;
    const WriteResult result = co_await logTerminalEvent(event);
    co_return result;
}

QCoro::Task<WriteResult> SupabaseSender::submitShiftReport(ShiftReport report,
                                                           QString clientEventId)
{
    TerminalEvent event;
    event.companyId = report.companyId;
    event.driverId = report.driverId;
    event.kind = DayEventKind::shiftReport;
    event.eventType = u"SHIFT_REPORT"_s;
    event.eventTime = report.shiftEndedAt;
    event.terminalName = u"Звіт зміни (%1 перетинів)"_s.arg(report.events.size());
    event.coordinates = u"shift_duration_min="_s + QString::number(report.durationMinutes());
    event.addressGps = jsonText(report.toJson());
    event.cardNumber = report.cardNumber;
    event.clientEventId = clientEventId;
    const WriteResult result = co_await logTerminalEvent(event);
    co_return result;
}

QCoro::Task<bool> SupabaseSender::submitCmrDocument(CmrDocument document)
{
    TerminalEvent event;
    event.companyId = document.companyId;
    event.driverId = document.driverId;
    event.kind = DayEventKind::cmrDocument;
    event.eventType = u"CMR_DOCUMENT"_s;
    event.terminalName = u"CMR "_s + document.cmrId;
    event.addressGps = jsonText(document.toJson());
    event.containerNo = document.effectiveLinkedContainer();
    const WriteResult result = co_await logTerminalEvent(event);
    co_return result.stored;
}

QJsonObject SupabaseSender::_logRowForReports(const QJsonObject &row)
{
    QString display = JsonFields::text(row.value(u"raw_json"_s).toObject(), u"display_time_local");
    const QString eventTime = JsonFields::text(row, u"event_time");
    if (display.isEmpty() && !eventTime.isEmpty()) {
        if (const auto parsed = JsonFields::parseDateTime(eventTime))
            display = displayTime(*parsed);
    }
    QJsonObject mapped = row;
    mapped.insert(u"Водій"_s, JsonFields::text(row, u"driver_phone"));
    mapped.insert(u"Час для Логіста"_s, eventTime);
    mapped.insert(u"Час (локальний)"_s, display);
    mapped.insert(u"Подія (Статус)"_s, JsonFields::text(row, u"event_type"));
    mapped.insert(u"Локація (Термінал)"_s, JsonFields::text(row, u"terminal_name"));
    mapped.insert(u"Номер Трака"_s, JsonFields::text(row, u"truck_no"));
    mapped.insert(u"Адреса GPS"_s, JsonFields::text(row, u"address_gps"));
    return mapped;
}

QCoro::Task<ReadResult<QList<QJsonObject>>> SupabaseSender::fetchTerminalEvents(QString companyId)
{
    const QString query
        = Filter::join({Filter::eq(u"company_id"_s, InputNormalizer::cleanCompanyId(companyId)),
                        u"order=event_time.desc&limit=500&select=*"_s});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(logsTable, query);
    const auto forReports = [](const QList<QJsonObject> &found) {
        QList<QJsonObject> mapped;
        mapped.reserve(found.size());
        for (const QJsonObject &row : found)
            mapped.append(_logRowForReports(row));
        return mapped;
    };
    co_return rows.map(forReports);
}

QCoro::Task<ReadResult<QList<QJsonObject>>>
SupabaseSender::fetchDayTerminalEvents(QString companyId, QDate day)
{
    // The newest rows first, a page at a time, until a page ends before the day or is the last.
    constexpr int pageRows = 500;
    // A day of one company's journal beyond this many pages is no day the reports can trust.
    constexpr int mostPages = 200;
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    const QString dayStart = day.toString(Qt::ISODate);
    QList<QJsonObject> rows;
    for (int page = 0; page < mostPages; ++page) {
        const QString query = Filter::join(
            {Filter::eq(u"company_id"_s, company),
             u"order=event_time.desc,id.desc&select=*&limit=%1&offset=%2"_s.arg(pageRows).arg(
                 page * pageRows)});
        const ReadResult<QList<QJsonObject>> read = co_await _get(logsTable, query);
        if (!read.ok())
            co_return read.error();
        for (const QJsonObject &row : *read)
            rows.append(_logRowForReports(row));
        // Event times are local ISO texts: one before the day's date sorts before it.
        const bool pastTheDay = !read->isEmpty()
            && JsonFields::text(read->last(), u"event_time").left(dayStart.size()) < dayStart;
        if (read->size() < pageRows || pastTheDay)
            co_return rows;
    }
    co_return ReadError{ReadFailure::unreadable, 0,
                        u"more than %1 journal rows"_s.arg(mostPages * pageRows)};
}

QCoro::Task<ReadResult<QStringList>>
SupabaseSender::fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone, int limit)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    const QString phone = InputNormalizer::cleanPhone(driverPhone);
    if (company.isEmpty() || phone.isEmpty())
        co_return QStringList();
    const QString filter
        = Filter::join({Filter::eq(u"company_id"_s, company), Filter::eq(u"driver_phone"_s, phone),
                        u"order=event_time.desc&limit=120"_s});
    // Without the kind column the rows are read by their text, as rows written before it.
    const QStringList columns{u"terminal_name"_s, u"event_type"_s, u"event_time"_s};
    const ReadResult<QList<QJsonObject>> rows
        = co_await _getWithOptional(logsTable, filter, columns, eventKindColumn);
    const auto visitedNames = [limit](const QList<QJsonObject> &found) {
        QStringList names;
        QSet<QString> seen;
        DayEvents events;
        for (const QJsonObject &row : found) {
            if (names.size() >= limit)
                break;
            if (!events.of(row).isPlaceEntry())
                continue;
            const QString name = JsonFields::text(row, u"terminal_name").trimmed();
            if (name.isEmpty() || LocationNameFilter::isWeakLocationLabel(name))
                continue;
            if (!seen.contains(name.toLower())) {
                seen.insert(name.toLower());
                names.append(name);
            }
        }
        return names;
    };
    co_return rows.map(visitedNames);
}

// Each of the three reads adds its names by itself: the outcome fails only when none could be
// read.
QCoro::Task<ReadResult<QStringList>> SupabaseSender::fetchSavedTerminalNames()
{
    ScoredNames names;

    const QString terminalsTable = u"terminals"_s;
    const QString terminalsQuery = u"select=location_name,popularity"_s;
    const ReadResult<QList<QJsonObject>> terminals = co_await _get(terminalsTable, terminalsQuery);
    for (const QJsonObject &row : terminals.valueOr({})) {
        const QJsonValue popularity = row.value(u"popularity"_s);
        if (!popularity.isUndefined() && !popularity.isNull() && !popularity.isDouble()) {
            logSavedNamesError(u"terminals"_s, u"popularity is not a number"_s);
            break;
        }
        addPlaceName(names, JsonFields::text(row, u"location_name"),
                     popularity.isDouble() ? qint64(popularity.toDouble()) : 1);
    }

    const QString profilesTable = u"location_profiles"_s;
    const QString profilesQuery = u"select=display_name"_s;
    const ReadResult<QList<QJsonObject>> profiles = co_await _get(profilesTable, profilesQuery);
    for (const QJsonObject &row : profiles.valueOr({}))
        addPlaceName(names, JsonFields::text(row, u"display_name"), 5);

    const QString logsQuery = u"select=terminal_name&limit=200"_s;
    const ReadResult<QList<QJsonObject>> logs = co_await _get(logsTable, logsQuery);
    for (const QJsonObject &row : logs.valueOr({}))
        addPlaceName(names, JsonFields::text(row, u"terminal_name"), 1);

    if (!terminals.ok() && !profiles.ok() && !logs.ok())
        co_return terminals.error();
    co_return LocationNameFilter::dedupeAndFilter(names.byScore());
}
