// Maintenance reports (`vehicle_maintenance`), the audit log (`audit_log`), the board
// journal (`vehicle_board_journal`, with its local store for entries the backend refused)
// and the mechanic's fleet list.
#include "core/models/common/input_normalizer.h"
#include "core/models/common/json_fields.h"
#include "core/offline/board_journal_local_store.h"
#include "services/rest/postgrest_filter.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_logging.h"
#include "supabase_sender.h"

#include <QJsonArray>
#include <QMap>
#include <QSet>

using namespace Qt::StringLiterals;
namespace Filter = PostgrestFilter;

namespace {

const QString maintenanceTable = u"vehicle_maintenance"_s;
const QString journalTable = u"vehicle_board_journal"_s;
const QString maintenanceUpdateProcedure = u"app_update_maintenance_report"_s;
// The local id an entry was uploaded under; the backend keeps each once.
const QString uploadKeyColumn = u"client_entry_id"_s;
// Columns an older schema may lack.
const QStringList maintenanceOptionalColumns = {u"severity"_s, u"history"_s};
constexpr int maxMaintenanceRows = 200;
constexpr int fleetReportsLimit = 200;

QJsonArray toArray(const QList<QJsonObject> &items)
{
    QJsonArray array;
    for (const QJsonObject &item : items)
        array.append(item);
    return array;
}

// The entry with the keys the journal is filtered by in their stored form, so that it is
// found again under the unit it was written for.
BoardJournalEntry withNormalizedUnit(BoardJournalEntry entry)
{
    entry.companyId = InputNormalizer::cleanCompanyId(entry.companyId);
    entry.unitType = entry.unitType.trimmed().toLower();
    entry.unitLabel = entry.unitLabel.trimmed().toUpper();
    return entry;
}

QJsonObject journalInsertRow(const BoardJournalEntry &entry)
{
    QJsonObject row = entry.toRow();
    row.remove(u"id"_s);
    return row;
}

// Entries kept locally that were never stored by the backend (those carrying a backend id
// are dropped once a read returns that id).
bool awaitsUpload(const BoardJournalEntry &entry)
{
    return entry.id.isEmpty() || entry.id.startsWith(u"local-"_s);
}

// The ids the rows hold: their own and the local ids they were uploaded under.
QSet<QString> idsHeldBy(const QList<QJsonObject> &rows)
{
    QSet<QString> ids;
    for (const QJsonObject &row : rows) {
        for (const QString &column : {u"id"_s, uploadKeyColumn}) {
            const QString id = JsonFields::text(row, column);
            if (!id.isEmpty())
                ids.insert(id);
        }
    }
    return ids;
}

// Backend entries followed by the local ones the backend does not hold, newest first; the
// local entries the backend holds are dropped from the store.
QList<BoardJournalEntry> mergeJournal(QList<BoardJournalEntry> backend, const QSet<QString> &held,
                                      const QList<BoardJournalEntry> &local,
                                      BoardJournalLocalStore &store)
{
    if (backend.isEmpty())
        return local;
    for (const BoardJournalEntry &entry : local) {
        if (entry.id.isEmpty() || !held.contains(entry.id))
            backend.append(entry);
        else if (!store.remove(entry))
            qCWarning(lcSupabase).noquote()
                << u"[Supabase] kept journal entry %1 could not be dropped"_s.arg(entry.id);
    }
    BoardJournalLocalStore::sortNewestFirst(backend);
    return backend;
}

// A journal the backend could not give: the entries kept on this device stand in for it, as the
// journal is kept while offline; with none kept the read stays a failure, never an empty journal.
ReadResult<QList<BoardJournalEntry>> keptInstead(const ReadError &failure,
                                                 QList<BoardJournalEntry> kept)
{
    if (kept.isEmpty())
        return failure;
    BoardJournalLocalStore::sortNewestFirst(kept);
    return kept;
}

QList<BoardJournalEntry> readJournalRows(const QList<QJsonObject> &rows, const QDateTime &now)
{
    QList<BoardJournalEntry> entries;
    entries.reserve(rows.size());
    for (const QJsonObject &row : rows)
        entries.append(BoardJournalEntry::fromRow(row, now));
    return entries;
}

// The fleet list under construction: one unit per type and label, and one per vehicle: a unit
// named by its plate or board number is the registered unit of that plate or board number.
class FleetUnits
{
public:
    void add(const QString &unitType, const QString &label, const QString &plate,
             const QString &internal, int openCount)
    {
        const QString type = unitType.trimmed().toLower();
        if (type != u"truck"_s && type != u"chassis"_s)
            return;
        QString title = label.trimmed().toUpper();
        if (title.isEmpty())
            title = (plate.trimmed().isEmpty() ? internal : plate).trimmed().toUpper();
        if (title.isEmpty())
            return;
        FleetUnitRef &unit = m_units[keyOf(type, title, plate, internal)];
        unit.unitType = type;
        if (unit.label.isEmpty())
            unit.label = title;
        if (unit.plate.isEmpty())
            unit.plate = plate;
        if (unit.internal.isEmpty())
            unit.internal = internal;
        unit.openCount += openCount;
    }

    // A driver's report names its unit by his line: the plate, " / " and the board number.
    void addReported(const QString &unitType, const QString &line, int openCount)
    {
        const QStringList parts = line.split(u'/');
        if (parts.size() == 2)
            add(unitType, QString(), parts.first().trimmed(), parts.last().trimmed(), openCount);
        else
            add(unitType, line, QString(), QString(), openCount);
    }

    [[nodiscard]] QList<FleetUnitRef> sorted() const
    {
        QList<FleetUnitRef> units = m_units.values();
        std::sort(units.begin(), units.end(), [](const FleetUnitRef &a, const FleetUnitRef &b) {
            if (a.unitType != b.unitType)
                return a.unitType < b.unitType;
            return a.displayTitle() < b.displayTitle();
        });
        return units;
    }

private:
    // The unit of that label, else the unit of that type with the same plate or board number.
    [[nodiscard]] QString keyOf(const QString &type, const QString &title, const QString &plate,
                                const QString &internal) const
    {
        const QString key = type + u'|' + title;
        if (m_units.contains(key))
            return key;
        const auto sameNumber = [](const QString &a, const QString &b) {
            return !a.trimmed().isEmpty()
                && a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
        };
        for (auto unit = m_units.cbegin(); unit != m_units.cend(); ++unit) {
            if (unit->unitType == type
                && (sameNumber(plate, unit->plate) || sameNumber(internal, unit->internal)))
                return unit.key();
        }
        return key;
    }

    QMap<QString, FleetUnitRef> m_units;
};

} // namespace

QCoro::Task<ReadResult<QList<MaintenanceReport>>>
SupabaseSender::fetchMaintenanceReports(QString companyId, int limit)
{
    const QString query
        = Filter::join({Filter::eq(u"company_id"_s, InputNormalizer::cleanCompanyId(companyId)),
                        Filter::select({u"*"_s}), Filter::order({u"created_at.desc"_s}),
                        Filter::limit(std::clamp(limit, 1, maxMaintenanceRows))});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(maintenanceTable, query);
    const QDateTime readAt = now();
    const auto reportsOf = [&readAt](const QList<QJsonObject> &found) {
        QList<MaintenanceReport> reports;
        reports.reserve(found.size());
        for (const QJsonObject &row : found)
            reports.append(MaintenanceReport::fromRow(row, readAt));
        return reports;
    };
    co_return rows.map(reportsOf);
}

QCoro::Task<bool> SupabaseSender::submitMaintenanceReport(MaintenanceSubmission report)
{
    QJsonObject row{
        {u"company_id"_s, InputNormalizer::cleanCompanyId(report.companyId)},
        {u"driver_phone"_s, InputNormalizer::cleanPhone(report.driverPhone)},
        {u"driver_name"_s, report.driverName.trimmed()},
        {u"unit_type"_s, report.unitType},
        {u"unit_label"_s, report.unitLabel.trimmed()},
        {u"category"_s, report.category},
        {u"description"_s, report.description.trimmed()},
        {u"image_urls"_s, QJsonArray::fromStringList(report.imageUrls)},
        {u"status"_s, u"open"_s},
        {u"severity"_s, report.severity},
    };
    if (!report.history.isEmpty())
        row.insert(u"history"_s, toArray(report.history));
    const bool stored = co_await _postTable(maintenanceTable, row);
    if (stored)
        co_return true;
    if (report.severity.isEmpty() && report.history.isEmpty())
        co_return false;
    for (const QString &column : maintenanceOptionalColumns)
        row.remove(column);
    const bool storedWithout = co_await _postTable(maintenanceTable, row);
    co_return storedWithout;
}

QCoro::Task<bool> SupabaseSender::updateMaintenanceReport(MaintenanceUpdate update)
{
    QJsonObject arguments{
        {u"p_id"_s, update.reportId},
        {u"p_status"_s, update.status},
        {u"p_event"_s, update.event},
        {u"p_updated_by"_s, InputNormalizer::cleanPhone(update.updatedByPhone)},
    };
    if (update.mechanicNote)
        arguments.insert(u"p_mechanic_note"_s, *update.mechanicNote);
    if (update.severity)
        arguments.insert(u"p_severity"_s, *update.severity);
    // One statement in the backend appends the event and sets the rest.
    const std::chrono::milliseconds timeout = m_rest.timeout();
    const RestResult result = co_await _rpc(maintenanceUpdateProcedure, arguments, timeout);
    if (result.saysProcedureMissing()) {
        const bool stored = co_await _updateMaintenanceByPatch(update);
        co_return stored;
    }
    // The procedure answers null when no row was changed.
    co_return result.isSuccess() && !result.json.isNull();
}

// A backend without the procedure: the stored history is read and written back with the event,
// so two changes at the same moment may keep only one event.
QCoro::Task<bool> SupabaseSender::_updateMaintenanceByPatch(MaintenanceUpdate update)
{
    const QString filter = Filter::eq(u"id"_s, update.reportId);
    const QString query = Filter::join({filter, Filter::select({u"history"_s})});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(maintenanceTable, query);
    if (!rows.ok() || rows->isEmpty())
        co_return false;
    QJsonArray history = rows->first().value(u"history"_s).toArray();
    history.append(update.event);
    QJsonObject changes{
        {u"updated_at"_s, JsonFields::localIsoMicrosText(now())},
        {u"updated_by"_s, InputNormalizer::cleanPhone(update.updatedByPhone)},
        {u"status"_s, update.status},
        {u"history"_s, history},
    };
    if (update.mechanicNote)
        changes.insert(u"mechanic_note"_s, *update.mechanicNote);
    if (update.severity)
        changes.insert(u"severity"_s, *update.severity);
    const bool stored = co_await _patchWithOptional(maintenanceTable, filter, changes,
                                                    maintenanceOptionalColumns);
    co_return stored;
}

QCoro::Task<> SupabaseSender::logAuditEvent(AuditEvent event)
{
    const QString table = u"audit_log"_s;
    const QJsonObject row{
        {u"actor_phone"_s, InputNormalizer::cleanPhone(event.actorPhone)},
        {u"company_id"_s, InputNormalizer::cleanCompanyId(event.companyId)},
        {u"action"_s, event.action},
        {u"target_table"_s, event.targetTable},
        {u"target_id"_s, event.targetId},
        {u"details"_s, event.details},
    };
    co_await _postTable(table, row);
}

QCoro::Task<std::optional<BoardJournalEntry>>
SupabaseSender::addBoardJournalEntry(BoardJournalEntry entry)
{
    if (!BoardJournalEntryTypes::allowedForUnitType(entry.entryType, entry.unitType))
        co_return std::nullopt;
    BoardJournalEntry normalized = withNormalizedUnit(entry);
    // The upload key from the first attempt on: if that attempt lands but its answer is lost,
    // the entry kept locally is the same entry to the backend.
    if (!normalized.id.startsWith(u"local-"_s))
        normalized.id = BoardJournalLocalStore::newLocalId();
    const JournalUpload upload = co_await _uploadJournalEntry(normalized);
    if (!upload.result.stored) {
        BoardJournalLocalStore &store = m_services.journalStore;
        co_return store.append(normalized);
    }
    // The backend is reachable again: what it did not take earlier for this unit goes now.
    const QString company = normalized.companyId;
    const QString label = normalized.unitLabel;
    const QString type = normalized.unitType;
    co_await _uploadLocalJournal(company, label, type);
    if (upload.row.isEmpty())
        co_return normalized; // held by the backend already
    co_return BoardJournalEntry::fromRow(upload.row, now());
}

QCoro::Task<SupabaseSender::JournalUpload>
SupabaseSender::_uploadJournalEntry(BoardJournalEntry entry)
{
    QJsonObject row = journalInsertRow(entry);
    row.insert(uploadKeyColumn, entry.id);
    const RestClient::Prefer prefer = RestClient::preferIgnoreDuplicatesReturning;
    const QString onConflict = u"on_conflict=company_id,"_s + uploadKeyColumn;
    const RestResult keyed = co_await m_rest.post(journalTable, row, prefer, onConflict);
    if (keyed.ok())
        co_return JournalUpload{{true, keyed.status}, keyed.firstObject()};
    if (!keyed.saysColumnMissing(uploadKeyColumn))
        co_return JournalUpload{{false, keyed.status}, {}};
    // A schema without upload keys: an ordinary insert, whose empty answer keeps the entry.
    const QJsonObject plainRow = journalInsertRow(entry);
    const RestClient::Prefer returning = RestClient::preferRepresentation;
    const RestResult plain = co_await m_rest.post(journalTable, plainRow, returning);
    const QJsonObject stored = plain.ok() ? plain.firstObject() : QJsonObject();
    co_return JournalUpload{{!stored.isEmpty(), plain.status}, stored};
}

QCoro::Task<> SupabaseSender::_uploadLocalJournal(QString companyId, QString unitLabel,
                                                  QString unitType)
{
    BoardJournalLocalStore *const store = &m_services.journalStore;
    QList<BoardJournalEntry> kept = unitLabel.isEmpty()
        ? store->loadAllForCompany(companyId)
        : store->load(companyId, unitLabel, unitType);
    // Oldest first, so the backend receives them in the order they were written.
    std::reverse(kept.begin(), kept.end());
    for (const BoardJournalEntry &entry : std::as_const(kept)) {
        if (!awaitsUpload(entry))
            continue;
        const JournalUpload upload = co_await _uploadJournalEntry(entry);
        if (upload.result.stored) {
            if (!store->remove(entry))
                qCWarning(lcSupabase).noquote()
                    << u"[Supabase] uploaded journal entry %1 could not be dropped"_s.arg(entry.id);
            continue;
        }
        if (!upload.result.refusedForGood())
            co_return; // out of reach: the others wait with it
        // Refused for good: set aside, so that it no longer holds back the others.
        const QString reason = u"HTTP %1"_s.arg(upload.result.status);
        qCWarning(lcSupabase).noquote()
            << u"[Supabase] journal entry %1 set aside: %2"_s.arg(entry.id, reason);
        if (!store->setAside(entry, reason))
            co_return;
    }
}

QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
SupabaseSender::fetchBoardJournal(QString companyId, QString unitLabel, QString unitType, int limit)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    const QString type = unitType.trimmed().toLower();
    const QString label = unitLabel.trimmed().toUpper();
    co_await _uploadLocalJournal(company, label, type);
    const QString query
        = Filter::join({Filter::eq(u"company_id"_s, company), Filter::eq(u"unit_type"_s, type),
                        Filter::eq(u"unit_label"_s, label), Filter::order({u"entry_at.desc"_s}),
                        Filter::limit(limit), Filter::select({u"*"_s})});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(journalTable, query);
    BoardJournalLocalStore &store = m_services.journalStore;
    if (!rows.ok())
        co_return keptInstead(rows.error(), store.load(company, label, type));
    co_return mergeJournal(readJournalRows(*rows, now()), idsHeldBy(*rows),
                           store.load(company, label, type), store);
}

QCoro::Task<ReadResult<QList<BoardJournalEntry>>>
SupabaseSender::fetchCompanyBoardJournal(QString companyId, int limit)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    const QString allUnits;
    co_await _uploadLocalJournal(company, allUnits, allUnits);
    const QString query
        = Filter::join({Filter::eq(u"company_id"_s, company), Filter::order({u"entry_at.desc"_s}),
                        Filter::limit(limit), Filter::select({u"*"_s})});
    const ReadResult<QList<QJsonObject>> rows = co_await _get(journalTable, query);
    BoardJournalLocalStore &store = m_services.journalStore;
    if (!rows.ok())
        co_return keptInstead(rows.error(), store.loadAllForCompany(company));
    co_return mergeJournal(readJournalRows(*rows, now()), idsHeldBy(*rows),
                           store.loadAllForCompany(company), store)
        .mid(0, BoardJournalLocalStore::companyLimit);
}

QCoro::Task<ReadResult<QList<FleetUnitRef>>>
SupabaseSender::fetchCompanyFleetUnits(QString companyId)
{
    const QString company = InputNormalizer::cleanCompanyId(companyId);
    FleetUnits units;

    const QString vehiclesTable = u"vehicles"_s;
    const QString vehicleQuery = Filter::join(
        {Filter::eq(u"company_id"_s, company),
         Filter::select({u"id"_s, u"vehicle_type"_s, u"primary_plate"_s, u"primary_internal"_s})});
    const ReadResult<QList<QJsonObject>> vehicles = co_await _get(vehiclesTable, vehicleQuery);
    if (!vehicles.ok())
        co_return vehicles.error();
    for (const QJsonObject &row : *vehicles) {
        const VehicleType type = VehicleTypes::fromString(JsonFields::text(row, u"vehicle_type"))
                                     .value_or(VehicleType::truck);
        const QString plate = JsonFields::text(row, u"primary_plate");
        const QString internal = JsonFields::text(row, u"primary_internal");
        units.add(type == VehicleType::chassis ? u"chassis"_s : u"truck"_s,
                  plate.trimmed().isEmpty() ? internal : plate, plate, internal, 0);
    }

    const int reportsLimit = fleetReportsLimit;
    const ReadResult<QList<MaintenanceReport>> reports
        = co_await fetchMaintenanceReports(company, reportsLimit);
    if (!reports.ok())
        co_return reports.error();
    for (const MaintenanceReport &report : *reports) {
        if (report.unitType.trimmed().toLower() == u"container"_s)
            continue;
        units.addReported(report.unitType, report.unitLabel, report.isOpen() ? 1 : 0);
    }
    co_return units.sorted();
}
