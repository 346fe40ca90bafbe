// A driver's route of planned stops (`planned_stops`) and the traffic jams drivers report
// (`traffic_alerts`).
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "core/places/gate_loader.h"
#include "core/platform/launched_task.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_logging.h"
#include "supabase_sender.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
namespace F = PostgrestFilter;

namespace {

// A journal row that nobody waits for; it stops with its owner.
LaunchedTask logInBackground(QObject * /*owner*/, EventLogBackend &log, TerminalEvent event)
{
    // The event is a by-value parameter, so the coroutine keeps its own copy after the launching
    // method has returned. The log is a reference and has to outlive the write.
    auto write = log.logTerminalEvent(event);
    co_await write;
}

const QString stopsTable = u"planned_stops"_s;
const QString alertsTable = u"traffic_alerts"_s;
const QString reorderProcedure = u"app_reorder_planned_stops"_s;
// The statuses a stop may have to appear in the route reads. "done", which completePlannedStop
// sets when a delete fails, is not among them, so such a stop drops out of the lists.
const QStringList openStatuses = {u"pending"_s, u"arrived"_s, u"at_location"_s, u"in"_s};
// The row caps take effect after sorting, so a route longer than its cap loses its last stops, not
// its next ones.
constexpr int driverStopsLimit = 30;
constexpr int companyStopsLimit = 100;
constexpr int oneDriverStopsLimit = 20;
constexpr int trafficJamsLimit = 80;
// A jam older than this is history, even when nobody cleared it.
constexpr auto trafficJamWindow = 6h;
// Counted from the moment of confirmation, not added to the old expiry: a jam confirmed at 10:00
// expires at 10:30, whatever was stored before.
constexpr auto confirmedJamTtl = 30min;

// Converting to UTC first makes the text end in "Z", so it names the same moment whatever the
// device's time zone: 14:00 at UTC+2 is written as 12:00:00.000Z.
QString utcText(const QDateTime &moment)
{
    return moment.toUTC().toString(Qt::ISODateWithMs);
}

// Turns rows into stops in the order received. A row that does not parse is left out, and the rest
// of the route is still shown.
QList<PlannedStop> stopsOf(const QList<QJsonObject> &rows)
{
    QList<PlannedStop> stops;
    for (const QJsonObject &row : rows) {
        if (std::optional<PlannedStop> stop = PlannedStop::fromRow(row))
            stops.append(std::move(*stop));
    }
    return stops;
}

// Shared by both route reads. Empty phone digits leave the driver filter out and widen the query
// to the whole company, so a caller that wants one driver must check the phone beforehand.
QString stopsQuery(const QString &companyId, const QString &phoneDigits, const QStringList &order,
                   int limit)
{
    QStringList parts{F::eq(u"company_id"_s, companyId)};
    if (!phoneDigits.isEmpty())
        parts.append(F::eq(u"driver_phone"_s, phoneDigits));
    parts << F::in(u"status"_s, openStatuses) << F::select({u"*"_s}) << F::order(order)
          << F::limit(limit);
    return F::join(parts);
}

} // namespace

// The driver's own route: open stops only, in route order.
QCoro::Task<ReadResult<QList<PlannedStop>>> SupabaseSender::fetchPlannedStops(QString companyId,
                                                                              QString driverPhone)
{
    // Without a phone the query would name no driver and return every driver's stops.
    const QString phone = InputNormalizer::cleanPhone(driverPhone);
    if (phone.isEmpty())
        co_return QList<PlannedStop>();
    const QString query = stopsQuery(InputNormalizer::cleanCompanyId(companyId), phone,
                                     {u"sort_order.asc"_s}, driverStopsLimit);
    const ReadResult<QList<QJsonObject>> rows = co_await _get(stopsTable, query);
    co_return rows.map(stopsOf);
}

// The company's view of the routes. Without a phone it covers all drivers, sorted by phone first
// so that each driver's stops stay together in route order; with a phone it narrows to that driver
// and uses the smaller cap.
QCoro::Task<ReadResult<QList<PlannedStop>>>
SupabaseSender::fetchCompanyPlannedStops(QString companyId, QString driverPhone)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    const QString digits = InputNormalizer::cleanPhone(driverPhone);
    const QString query = digits.isEmpty()
        ? stopsQuery(company, digits, {u"driver_phone.asc"_s, u"sort_order.asc"_s},
                     companyStopsLimit)
        : stopsQuery(company, digits, {u"sort_order.asc"_s}, oneDriverStopsLimit);
    const ReadResult<QList<QJsonObject>> rows = co_await _get(stopsTable, query);
    co_return rows.map(stopsOf);
}

// Stores a new stop as "pending", which is one of the open statuses, so the route reads pick it
// up. The place in the route is the caller's sortOrder, taken as given.
QCoro::Task<bool> SupabaseSender::addPlannedStop(NewPlannedStop stop)
{
    QJsonObject row{
        {u"company_id"_s, InputNormalizer::cleanCompanyId(stop.companyId)},
        {u"driver_phone"_s, InputNormalizer::cleanPhone(stop.driverPhone)},
        {u"location_name"_s, stop.locationName.trimmed()},
        {u"location_id"_s, stop.locationId.trimmed()},
        {u"location_type"_s, stop.locationType},
        {u"sort_order"_s, stop.sortOrder},
        {u"created_by"_s, InputNormalizer::cleanPhone(stop.createdBy)},
        {u"status"_s, u"pending"_s},
    };
    // A stop without a planned time leaves the column out of the row altogether.
    if (stop.scheduledAt)
        row.insert(u"scheduled_at"_s, utcText(*stop.scheduledAt));
    const bool stored = co_await _postTable(stopsTable, row);
    co_return stored;
}

// Sends only the fields that are set in the change, so the others keep their stored values.
QCoro::Task<bool> SupabaseSender::updatePlannedStop(PlannedStopChange change)
{
    const QString id = change.id.trimmed();
    if (id.isEmpty())
        co_return false;
    QJsonObject changes;
    if (change.locationName)
        changes.insert(u"location_name"_s, change.locationName->trimmed());
    if (change.locationId)
        changes.insert(u"location_id"_s, change.locationId->trimmed());
    if (change.locationType)
        changes.insert(u"location_type"_s, *change.locationType);
    // A blank status is ignored, unlike a blank name or location id, which is written as an empty
    // text. A stop therefore cannot lose its status here and vanish from the route reads.
    if (change.status && !change.status->trimmed().isEmpty())
        changes.insert(u"status"_s, change.status->trimmed());
    // Clearing wins when a new time is given as well. It needs an explicit null, because a column
    // left out of the patch would keep its old time.
    if (change.clearScheduledAt)
        changes.insert(u"scheduled_at"_s, QJsonValue::Null);
    else if (change.scheduledAt)
        changes.insert(u"scheduled_at"_s, utcText(*change.scheduledAt));
    // A change with no fields counts as done, without a request.
    if (changes.isEmpty())
        co_return true;
    const QString filter = F::eq(u"id"_s, id);
    const bool updated = co_await _patch(stopsTable, filter, changes);
    co_return updated;
}

// Removes the stop from the route by deleting its row, or failing that by marking it done. Either
// way the route reads stop returning it, and false means that both attempts failed.
QCoro::Task<bool> SupabaseSender::completePlannedStop(QString id)
{
    const QString stopId = id.trimmed();
    if (stopId.isEmpty())
        co_return false;
    const QString filter = F::eq(u"id"_s, stopId);
    const bool deleted = co_await _delete(filter);
    if (deleted)
        co_return true;
    qCInfo(lcSupabase).noquote()
        << u"[Supabase] DELETE planned_stops failed — PATCH done id=%1"_s.arg(stopId);
    const QJsonObject done{{u"status"_s, u"done"_s}};
    const bool marked = co_await _patch(stopsTable, filter, done);
    co_return marked;
}

// One request that the backend applies whole: renumbering stop by stop left the route in a
// mixed order whenever one of the updates failed. A listed stop that is gone meanwhile (its
// driver completed it) is skipped.
QCoro::Task<bool> SupabaseSender::reorderPlannedStops(QStringList orderedIds)
{
    // Blank ids are sent too instead of being dropped, so each id keeps the index it has in
    // orderedIds.
    QJsonArray ids;
    bool anyId = false;
    for (const QString &id : std::as_const(orderedIds)) {
        ids.append(id.trimmed());
        anyId = anyId || !id.trimmed().isEmpty();
    }
    // An empty list, or one of blanks only, has nothing to renumber and counts as success.
    if (!anyId)
        co_return true;
    const QJsonObject arguments{{u"p_ids"_s, ids}};
    const std::chrono::milliseconds timeout = m_rest.timeout();
    const RestResult result = co_await _rpc(reorderProcedure, arguments, timeout);
    if (result.isSuccess())
        co_return true;
    // Only a backend without the procedure gets the updates one by one. After any other failure
    // they are not tried, since they could leave the route half renumbered.
    if (result.saysProcedureMissing()) {
        const bool renumbered = co_await _reorderStopByStop(orderedIds);
        co_return renumbered;
    }
    qCWarning(lcSupabase).noquote()
        << u"[Supabase] reorder planned_stops refused (HTTP %1); order unchanged"_s.arg(
               result.status);
    co_return false;
}

// Position i gets the order i, a blank id using up its position; the first update that fails
// ends it, the stops renumbered before keeping their new order.
QCoro::Task<bool> SupabaseSender::_reorderStopByStop(QStringList orderedIds)
{
    for (qsizetype position = 0; position < orderedIds.size(); ++position) {
        const QString id = orderedIds.at(position).trimmed();
        if (id.isEmpty())
            continue;
        const QString filter = F::eq(u"id"_s, id);
        // The order is the index in the list as given, starting at 0: for "a", "", "c" the stop a
        // gets 0 and c gets 2. The gap does no harm, because the reads only sort by this number.
        const QJsonObject order{{u"sort_order"_s, int(position)}};
        const bool renumbered = co_await _patch(stopsTable, filter, order);
        if (!renumbered)
            co_return false;
    }
    co_return true;
}

// Reads the company's active jams, newest first. A blank company gives an empty list without a
// request.
QCoro::Task<ReadResult<QList<TrafficJamAlert>>> SupabaseSender::fetchTrafficJams(QString companyId)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    if (company.isEmpty())
        co_return QList<TrafficJamAlert>();
    // At 15:00 this asks for jams reported since 09:00. With the newest first, the cap cuts off
    // the oldest reports.
    const QString query
        = F::join({F::eq(u"company_id"_s, company), F::eq(u"active"_s, u"true"_s),
                   F::gte(u"reported_at"_s, utcText(now() - trafficJamWindow)), F::select({u"*"_s}),
                   F::order({u"reported_at.desc"_s}), F::limit(trafficJamsLimit)});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(alertsTable, query);
    // Taken once, after the answer has arrived, so all rows are parsed against the same moment,
    // and the time spent waiting for the request is counted.
    const QDateTime readAt = now();
    const auto activeJams = [&readAt](const QList<QJsonObject> &found) {
        QList<TrafficJamAlert> jams;
        for (const QJsonObject &row : found) {
            if (std::optional<TrafficJamAlert> jam = TrafficJamAlert::fromRow(row, readAt))
                jams.append(std::move(*jam));
        }
        return jams;
    };
    co_return rows.map(activeJams);
}

// Stores the jam and returns the id the backend gave it, or an empty text if it was not stored.
// The reported time and the expiry come from one reading of the clock, so they lie exactly ttl
// apart.
QCoro::Task<QString> SupabaseSender::reportTrafficJam(TrafficJamReport report,
                                                      std::chrono::minutes ttl)
{
    const QDateTime reportedAt = now();
    const QString company = InputNormalizer::cleanCompanyId(report.companyId);
    const QString phone = InputNormalizer::cleanPhone(report.driverPhone);
    QString name = report.locationName.trimmed();
    // A jam away from any named place is called by its coordinates: 52.1 and 21 give "GPS
    // 52.10000,21.00000".
    if (name.isEmpty())
        name = u"GPS %1,%2"_s.arg(QString::number(report.lat, 'f', 5),
                                  QString::number(report.lng, 'f', 5));
    QString key = report.locationId.trimmed();
    // The slug is made from the final name, so a jam with neither id nor name still gets a key,
    // built from its coordinates.
    if (key.isEmpty())
        key = GateLoader::slug(name);
    const QJsonObject row{
        {u"company_id"_s, company},
        {u"location_id"_s, key},
        {u"location_name"_s, name},
        {u"lat"_s, report.lat},
        {u"lng"_s, report.lng},
        {u"reported_by"_s, phone},
        {u"reported_at"_s, utcText(reportedAt)},
        {u"expires_at"_s, utcText(reportedAt + ttl)},
        {u"active"_s, true},
    };
    // Asks for the stored row back, because the id returned at the end is read from it.
    const std::optional<QJsonObject> stored = co_await _postReturning(alertsTable, row);

    TerminalEvent event;
    event.companyId = company;
    // The shortest text that reads back as the same number, so the journal keeps the full
    // position, while the name above is rounded to five decimals.
    event.coordinates = QString::number(report.lat, 'g', QLocale::FloatingPointShortest) + u", "_s
        + QString::number(report.lng, 'g', QLocale::FloatingPointShortest);
    event.driverId = phone;
    event.kind = DayEventKind::trafficJam;
    event.eventType = u"TRAFFIC_JAM"_s;
    event.terminalName = name;
    event.locationId = key;
    // The journal row goes in the background: the driver sees the jam's outcome at once.
    launch(logInBackground(&m_backgroundWork, *this, event));

    // Checked only after the journal write is launched, so a report the backend did not store is
    // still journaled.
    if (!stored)
        co_return QString();
    co_return JsonFields::text(stored->value(u"id"_s));
}

// A driver's answer on whether a jam is still there: yes renews it, no clears it. A blank id
// returns false without a request.
QCoro::Task<bool> SupabaseSender::confirmTrafficJam(QString id, QString driverPhone, bool confirm)
{
    const QString alertId = id.trimmed();
    if (alertId.isEmpty())
        co_return false;
    const QString phone = InputNormalizer::cleanPhone(driverPhone);
    const QDateTime moment = now();
    // Confirming also moves the reported time to now, which puts the jam back at the start of the
    // six-hour window of fetchTrafficJams, and makes the confirming driver its reporter. Clearing
    // keeps the row and notes who cleared it and when; with active false, that read no longer
    // returns it.
    const QJsonObject changes = confirm
        ? QJsonObject{{u"expires_at"_s, utcText(moment + confirmedJamTtl)},
                      {u"active"_s, true},
                      {u"reported_by"_s, phone},
                      {u"reported_at"_s, utcText(moment)}}
        : QJsonObject{
            {u"active"_s, false}, {u"cleared_at"_s, utcText(moment)}, {u"cleared_by"_s, phone}};
    const QString filter = F::eq(u"id"_s, alertId);
    const bool updated = co_await _patch(alertsTable, filter, changes);
    co_return updated;
}
