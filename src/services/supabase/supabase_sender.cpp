/*
 * Wraps the REST client in small table operations: reads that yield rows, and writes that yield a
 * flag, a status or the changed rows. The plain bool versions call the ones returning WriteResult
 * and drop the status. The "WithOptional" versions cope with a database that lacks some columns:
 * reads ask again without the column, writes go through _writeWithOptional, which repeats the
 * write with fewer values. Apart from the services given to the constructor, no state is kept
 * between calls.
 */
#include "supabase_sender.h"

#include "core/platform/clock.h"
#include "services/rest/rest_client.h"
#include "services/rest/supabase_logging.h"

using namespace Qt::StringLiterals;

namespace {

constexpr char tablePlannedStops[] = "planned_stops";

// Tests for the key, not its value: a column present with null counts as held.
bool holdsAny(const QJsonObject &row, const QStringList &columns)
{
    return std::any_of(columns.cbegin(), columns.cend(),
                       [&row](const QString &column) { return row.contains(column); });
}

QJsonObject withoutColumns(QJsonObject row, const QStringList &columns)
{
    for (const QString &column : columns)
        row.remove(column);
    return row;
}

// The rows of a read's answer. The client logged the failures it saw; an answer that is not
// the rows asked for is logged here.
ReadResult<QList<QJsonObject>> rowsOf(const QString &table, const RestResult &result)
{
    ReadResult<QList<QJsonObject>> rows = result.asRows();
    // The request succeeded but its body could not be read as rows. The log shows "error" in place
    // of a plain 200, which would look like success; any other status is shown as its number.
    if (result.ok() && !rows.ok()) {
        const QString why = result.status == 200 ? u"error"_s : QString::number(result.status);
        qCDebug(lcSupabase).noquote()
            << u"[Supabase] GET %1 %2: %3"_s.arg(table, why, rows.detail());
    }
    return rows;
}

} // namespace

SupabaseSender::SupabaseSender(Services services)
    : DataSender(nullptr)
    , m_services(services)
    , m_rest(services.rest)
{
}

QDateTime SupabaseSender::now() const
{
    return m_services.clock.now();
}

QCoro::Task<RestResult> SupabaseSender::_rpc(QString procedure, QJsonObject arguments,
                                             std::chrono::milliseconds timeout)
{
    RestResult result = co_await m_rest.rpc(procedure, arguments, timeout);
    co_return result;
}

QCoro::Task<ReadResult<QList<QJsonObject>>> SupabaseSender::_get(QString table, QString query)
{
    const RestResult result = co_await m_rest.get(table, query);
    co_return rowsOf(table, result);
}

// For columns id and name with optional note, it first selects "id,name,note" and, if the answer
// says note is missing, selects "id,name". Rows from the second read lack the column, so callers
// must accept its absence.
QCoro::Task<ReadResult<QList<QJsonObject>>> SupabaseSender::_getWithOptional(QString table,
                                                                             QString filter,
                                                                             QStringList columns,
                                                                             QString optionalColumn)
{
    const QString query = u"&"_s + filter;
    const QString selected = u"select="_s + columns.join(u',');
    RestResult result = co_await m_rest.get(table, selected + u',' + optionalColumn + query);
    // Only the complaint about this very column leads to a second read; any other failure goes to
    // rowsOf as it is.
    if (result.saysColumnMissing(optionalColumn))
        result = co_await m_rest.get(table, selected + query);
    co_return rowsOf(table, result);
}

QCoro::Task<bool> SupabaseSender::_postTable(QString table, QJsonObject row, bool upsert)
{
    const WriteResult result = co_await _postTableResult(table, row, upsert);
    co_return result.stored;
}

// The write the other post helpers build on. Conflict columns name the key used to detect an
// existing row; left empty, no query is sent.
QCoro::Task<WriteResult> SupabaseSender::_postTableResult(QString table, QJsonObject row,
                                                          bool upsert, QString conflictColumns)
{
    const RestClient::Prefer prefer
        = upsert ? RestClient::Prefer(RestClient::preferUpsert) : RestClient::Prefer();
    const QString query
        = conflictColumns.isEmpty() ? QString() : u"on_conflict="_s + conflictColumns;
    const RestResult result = co_await m_rest.post(table, row, prefer, query);
    // The status is kept even on failure, so callers can tell one refusal from another.
    co_return WriteResult{result.isSuccess(), result.status};
}

QCoro::Task<bool> SupabaseSender::_patch(QString table, QString filter, QJsonObject changes)
{
    const WriteResult result = co_await _patchResult(table, filter, changes);
    co_return result.stored;
}

QCoro::Task<WriteResult> SupabaseSender::_patchResult(QString table, QString filter,
                                                      QJsonObject changes)
{
    const RestResult result = co_await m_rest.patch(table, filter, changes);
    co_return WriteResult{result.isSuccess(), result.status};
}

// Separates two outcomes that both count as not stored: a filter that matched no row gives an
// empty list, while a failed request gives nullopt.
QCoro::Task<std::optional<QList<QJsonObject>>>
SupabaseSender::_patchReturning(QString table, QString filter, QJsonObject changes)
{
    const UpdatedRows updated = co_await _patchCounted(table, filter, changes);
    if (!updated.result.stored && !updated.changedNone)
        co_return std::nullopt;
    co_return updated.rows;
}

// Asks for the changed rows back, because a successful status alone does not tell whether the
// filter matched anything. An update that changed nothing is reported as not stored, with
// changedNone set so that it can be told from a failed request.
QCoro::Task<SupabaseSender::UpdatedRows>
SupabaseSender::_patchCounted(QString table, QString filter, QJsonObject changes)
{
    const RestClient::Prefer prefer = RestClient::preferRepresentation;
    const RestResult result = co_await m_rest.patch(table, filter, changes, prefer);
    if (!result.ok())
        co_return UpdatedRows{.result = WriteResult{false, result.status}};
    // The answer may be a single object or an array; both become a list. A body that is neither
    // becomes an empty list and is then treated as no row changed.
    const QList<QJsonObject> rows = result.json.isObject()
        ? QList<QJsonObject>{result.json.toObject()}
        : result.rows().value_or(QList<QJsonObject>());
    if (rows.isEmpty()) {
        qCInfo(lcSupabase).noquote() << u"[Supabase] PATCH %1 changed no row: refused"_s.arg(table);
        // The success status is replaced, so a caller looking only at the status does not take
        // this for a stored change.
        co_return UpdatedRows{.result = WriteResult{false, noRowChangedStatus},
                              .changedNone = true};
    }
    co_return UpdatedRows{.result = WriteResult{true, result.status}, .rows = rows};
}

// Works on the planned stops table only. True means the request succeeded, not that a row matched
// the filter, since no rows are asked back.
QCoro::Task<bool> SupabaseSender::_delete(QString filter)
{
    const QString table = QString::fromLatin1(tablePlannedStops);
    const RestResult result = co_await m_rest.remove(table, filter);
    co_return result.isSuccess();
}

QCoro::Task<std::optional<QJsonObject>> SupabaseSender::_postReturning(QString table,
                                                                       QJsonObject row)
{
    const RestClient::Prefer prefer = RestClient::preferRepresentation;
    const RestResult result = co_await m_rest.post(table, row, prefer);
    // Nullopt here means the request failed or its answer was unusable; otherwise the first
    // returned object is the stored row as the backend sent it.
    if (!result.ok())
        co_return std::nullopt;
    co_return result.firstObject();
}

// Makes at most two writes. With values a and b and optional columns b and c, a failed first write
// is followed by one with a alone. The second follows any failure, not just a missing column, and
// its result is the one reported.
QCoro::Task<WriteResult> SupabaseSender::_writeWithOptional(QJsonObject values,
                                                            QStringList optionalColumns,
                                                            ValuesWrite write)
{
    auto firstWrite = write(values);
    const WriteResult first = co_await firstWrite;
    // Without an optional column among the values, the second write would be identical to the
    // first, so the first failure stands.
    if (first.stored || !holdsAny(values, optionalColumns))
        co_return first;
    // All optional columns are dropped together, so one missing column also costs the values of
    // the others.
    const QJsonObject reduced = withoutColumns(values, optionalColumns);
    auto secondWrite = write(reduced);
    const WriteResult second = co_await secondWrite;
    co_return second;
}

QCoro::Task<WriteResult> SupabaseSender::_postTableWithOptional(QString table, QJsonObject row,
                                                                QStringList optionalColumns,
                                                                bool upsert,
                                                                QString conflictColumns)
{
    // The arguments are captured by value because the function may be called again after the first
    // write has suspended. The sender itself is captured as a pointer and must outlive the
    // operation.
    const ValuesWrite post = [this, table, upsert, conflictColumns](QJsonObject values) {
        return _postTableResult(table, std::move(values), upsert, conflictColumns);
    };
    const WriteResult result = co_await _writeWithOptional(row, optionalColumns, post);
    co_return result;
}

QCoro::Task<bool> SupabaseSender::_patchWithOptional(QString table, QString filter,
                                                     QJsonObject changes,
                                                     QStringList optionalColumns)
{
    const WriteResult result
        = co_await _patchWithOptionalResult(table, filter, changes, optionalColumns);
    co_return result.stored;
}

QCoro::Task<WriteResult> SupabaseSender::_patchWithOptionalResult(QString table, QString filter,
                                                                  QJsonObject changes,
                                                                  QStringList optionalColumns)
{
    // Both attempts use the same filter; only the changes shrink, so the second one aims at the
    // same rows.
    const ValuesWrite patch = [this, table, filter](QJsonObject values) {
        return _patchResult(table, filter, std::move(values));
    };
    const WriteResult result = co_await _writeWithOptional(changes, optionalColumns, patch);
    co_return result;
}
