#pragma once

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

struct SupabaseSenderOptions
{
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(12);
};

// Talks to the hosted database through its REST interface. The request routines below are
// what every table operation stands on; each turns a network failure, an error status, a
// time-out or an undecodable body into its neutral result (empty list, false, nullopt).
class SupabaseSender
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
    // Updates the rows matched by filter; true on 2xx (also when no row matched).
    QCoro::Task<bool> _patch(QString table, QString filter, QJsonObject changes);
    // Deletes the planned stops matched by filter; true on 2xx.
    QCoro::Task<bool> _delete(QString filter);
    // Inserts one row and gives the stored row back: the row, an empty object when the
    // service returned none, nullopt on failure.
    QCoro::Task<std::optional<QJsonObject>> _postReturning(QString table, QJsonObject row);

    // Writes that send columns an older schema may lack: when the write fails it is sent once
    // more without those columns, and that second result counts.
    QCoro::Task<bool> _postTableWithOptional(QString table, QJsonObject row,
                                             QStringList optionalColumns, bool upsert = false);
    QCoro::Task<bool> _patchWithOptional(QString table, QString filter, QJsonObject changes,
                                         QStringList optionalColumns);

    // Sends one request with the given headers and time limit.
    static QCoro::Task<Http::Response> _send(QByteArray verb, QString url, QByteArray body,
                                             QList<Header> headers,
                                             std::chrono::milliseconds timeout);

private:
    std::shared_ptr<SupabaseEndpoint> m_endpoint;
    Options m_options;
};
