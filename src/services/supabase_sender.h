#pragma once

#include "data_sender.h"
#include "supabase_endpoint.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>

#include <chrono>
#include <memory>
#include <optional>

namespace Http {
struct Response;
}

class Clock;

struct SupabaseSenderOptions
{
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(12);
    // The source of the moments written into rows; the system clock when null.
    Clock *clock = nullptr;
};

// Talks to the hosted database through its REST interface. The request routines below are
// what every table operation stands on; each turns a network failure, an error status, a
// time-out or an undecodable body into its neutral result (empty list, false, nullopt).
class SupabaseSender final : public DataSender
{
public:
    using Header = std::pair<QByteArray, QByteArray>;

    using Options = SupabaseSenderOptions;

    explicit SupabaseSender(std::shared_ptr<SupabaseEndpoint> endpoint = SupabaseEndpoint::shared(),
                            Options options = {});

    [[nodiscard]] const SupabaseEndpoint &endpoint() const { return *m_endpoint; }
    // endpoint().restUrl().
    [[nodiscard]] QString _rest() const { return m_endpoint->restUrl(); }

    // apikey, Authorization and Content-Type; with upsert also the merge preference.
    [[nodiscard]] QList<Header> _headers(bool upsert = false) const;

    // The rows of a table read with a filter query ("" for the whole table); 200 only.
    QCoro::Task<QList<QJsonObject>> _get(QString table, QString query);
    // Inserts (or with upsert merges) one row; true on 2xx.
    QCoro::Task<bool> _postTable(QString table, QJsonObject row, bool upsert = false);
    // The same write, telling also the status it was answered with.
    QCoro::Task<WriteResult> _postTableResult(QString table, QJsonObject row, bool upsert = false);
    // Updates the rows matched by filter; true on 2xx (also when no row matched).
    QCoro::Task<bool> _patch(QString table, QString filter, QJsonObject changes);
    // Deletes the planned stops matched by filter; true on 2xx.
    QCoro::Task<bool> _delete(QString filter);
    // Inserts one row and gives the stored row back: the row, an empty object when the
    // service returned none, nullopt on failure.
    QCoro::Task<std::optional<QJsonObject>> _postReturning(QString table, QJsonObject row);

    // Writes that send columns an older schema may lack: when the write fails it is sent once
    // more without those columns, and that second result counts.
    QCoro::Task<WriteResult> _postTableWithOptional(QString table, QJsonObject row,
                                                    QStringList optionalColumns,
                                                    bool upsert = false);
    QCoro::Task<bool> _patchWithOptional(QString table, QString filter, QJsonObject changes,
                                         QStringList optionalColumns);

    // Sends one request with the given headers and time limit.
    static QCoro::Task<Http::Response> _send(QByteArray verb, QString url, QByteArray body,
                                             QList<Header> headers,
                                             std::chrono::milliseconds timeout);

    // Event journal.
    QCoro::Task<WriteResult> logTerminalEvent(TerminalEvent event) override;
    QCoro::Task<WriteResult> submitTripReport(TripReport report, QString clientEventId) override;
    QCoro::Task<WriteResult> submitShiftReport(ShiftReport report, QString clientEventId) override;
    QCoro::Task<bool> submitCmrDocument(CmrDocument document) override;
    QCoro::Task<QList<QJsonObject>> fetchTerminalEvents(QString companyId) override;
    QCoro::Task<QStringList> fetchDriverVisitedTerminalNames(QString companyId, QString driverPhone,
                                                             int limit) override;
    QCoro::Task<QStringList> fetchSavedTerminalNames() override;
    // A journal row with the report column keys added.
    [[nodiscard]] static QJsonObject _logRowForReports(const QJsonObject &row);

    // Live status.
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override;
    QCoro::Task<QList<LiveDriverStatus>> fetchLiveStatuses(LiveStatusQuery query) override;

private:
    [[nodiscard]] QDateTime now() const;

    std::shared_ptr<SupabaseEndpoint> m_endpoint;
    Options m_options;
};
