#pragma once

#include "core/platform/read_result.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QNetworkReply>
#include <QString>

#include <chrono>
#include <optional>

class Clock;
class QNetworkAccessManager;
class SupabaseEndpoint;

// What one request to the hosted service came back with.
struct RestResult
{
    // 0 when no HTTP answer arrived (no connection, aborted, past the time limit).
    int status = 0;
    QByteArray body{};
    // The decoded body of a successful answer; undefined when the body was empty.
    QJsonValue json{};
    // Why no answer arrived, or why a successful answer's body could not be decoded.
    QString error{};
    QList<QNetworkReply::RawHeaderPair> headers{};

    // A 2xx answer.
    [[nodiscard]] bool isSuccess() const { return status >= 200 && status < 300; }
    // A 2xx answer whose body, if any, is JSON.
    [[nodiscard]] bool ok() const { return isSuccess() && error.isEmpty(); }
    [[nodiscard]] bool answered() const { return status != 0; }
    // The rows of a list body; nullopt when the body is a list holding something else than
    // objects. Any other body gives no rows.
    [[nodiscard]] std::optional<QList<QJsonObject>> rows() const;
    // The answer as the outcome of a read, so that every read fails alike: no answer, an error
    // status (refused) or a body that is not JSON (unreadable); else the decoded body.
    [[nodiscard]] ReadResult<QJsonValue> asRead() const;
    // The same for a read of table rows: only a 200 answer whose body is a list of objects
    // carries them; a partial (206) or empty (204) answer, or another body, is unreadable.
    [[nodiscard]] ReadResult<QList<QJsonObject>> asRows() const;
    // A 400 answer saying that the table has no such column: a schema older than the client.
    [[nodiscard]] bool saysColumnMissing(QStringView column) const;
    // A 404 answer to a procedure call: the backend does not have the procedure (yet).
    [[nodiscard]] bool saysProcedureMissing() const;
    // The object of an object body, else the first element of a list body; empty otherwise.
    [[nodiscard]] QJsonObject firstObject() const;
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
};

// The one client of the hosted service's REST interface: tables, remote procedures and the
// storage bucket. Every request carries the endpoint's credentials and a hard time limit, and
// every failed request (no answer, an error status, an undecodable body) is logged once with its
// verb, target and status; callers turn the result into their own neutral answers.
//
// Once signed in, requests carry the session token. It is renewed shortly before it expires,
// and once after a request it carried was refused (401), which is then sent again; when the
// backend refuses to renew it, the token is dropped and sessionRefused() tells the program to
// sign out.
class RestClient : public QObject
{
    Q_OBJECT

public:
    // A "Prefer" header value; empty sends none.
    using Prefer = QByteArray;
    static constexpr char preferUpsert[] = "resolution=merge-duplicates,return=minimal";
    static constexpr char preferIgnoreDuplicates[] = "resolution=ignore-duplicates,return=minimal";
    static constexpr char preferRepresentation[] = "return=representation";
    static constexpr char preferIgnoreDuplicatesReturning[]
        = "resolution=ignore-duplicates,return=representation";
    static constexpr char preferExactCount[] = "count=exact";

    RestClient(QNetworkAccessManager &network, SupabaseEndpoint &endpoint, Clock &clock,
               std::chrono::milliseconds timeout = std::chrono::seconds(12));

    [[nodiscard]] const SupabaseEndpoint &endpoint() const { return m_endpoint; }
    [[nodiscard]] std::chrono::milliseconds timeout() const { return m_timeout; }

    // A time limit of its own for one request; none keeps the client's.
    using TimeLimit = std::optional<std::chrono::milliseconds>;

    // Reads a table with a filter query ("" for the whole table).
    QCoro::Task<RestResult> get(QString table, QString query, Prefer prefer = {},
                                TimeLimit timeLimit = std::nullopt);
    // Inserts a row (or a list of rows); query adds parameters such as "on_conflict=…".
    QCoro::Task<RestResult> post(QString table, QJsonValue rows, Prefer prefer = {},
                                 QString query = {}, TimeLimit timeLimit = std::nullopt);
    // Updates the rows the filter matches.
    QCoro::Task<RestResult> patch(QString table, QString filter, QJsonObject changes,
                                  Prefer prefer = {});
    // Deletes the rows the filter matches.
    QCoro::Task<RestResult> remove(QString table, QString filter);
    // Calls a remote procedure with its named arguments.
    QCoro::Task<RestResult> rpc(QString procedure, QJsonObject arguments,
                                std::chrono::milliseconds timeout, Prefer prefer = {});
    // Stores an object in a storage bucket, replacing one at the same path. The transfer may
    // take as long as it needs while it progresses; inactivityLimit without progress ends it.
    QCoro::Task<RestResult> upload(QString bucket, QString objectPath, QByteArray bytes,
                                   QByteArray contentType,
                                   std::chrono::milliseconds inactivityLimit);

    // Reads an object of a storage bucket as the signed-in user; its bytes are the body, not
    // decoded. objectPath is percent-encoded. The transfer may take as long as it needs while
    // it progresses.
    QCoro::Task<RestResult> download(QString bucket, QString objectPath,
                                     std::chrono::milliseconds inactivityLimit);

    // Asks the backend for a new session token; true when it issued one. Concurrent callers
    // share one request.
    QCoro::Task<bool> refreshSession();
    // Asks for a session token of the whole platform (a super-administrator's) or of the user's
    // own companies again; true when the backend issued one. A refusal leaves the session as it
    // is.
    QCoro::Task<bool> changeSessionScope(bool platformWide);
    // Asks for a super-administrator's session token of one role in one organisation, to test
    // it with that role's rights there and none of the platform's; true when the backend issued
    // one. A refusal leaves the session as it is.
    QCoro::Task<bool> testOrganisation(QString companyId, QString role);

    // How long before its expiry a session token is renewed.
    static constexpr std::chrono::minutes refreshMargin{10};

Q_SIGNALS:
    // The backend no longer accepts the signed-in user; the session token is gone.
    void sessionRefused();
    // A refresh of the session ended, renewed or not.
    void sessionRefreshed(bool renewed);

private:
    struct Request
    {
        QByteArray verb{};
        QString url{};
        QByteArray body{};
        QByteArray contentType{};
        Prefer prefer{};
        QList<std::pair<QByteArray, QByteArray>> extraHeaders{};
        std::chrono::milliseconds timeout{};
        // Ends a transfer that makes no progress for this long; none when zero.
        std::chrono::milliseconds inactivityLimit{};
        QString target{}; // the table, procedure or object named in log lines
        // The body is the answer itself (a stored file), not JSON to decode.
        bool rawBody = false;
    };
    QCoro::Task<RestResult> send(Request request);
    QCoro::Task<RestResult> sendOnce(Request request);
    // The renewal of the session token, with the procedure's arguments as JSON.
    [[nodiscard]] Request refreshRequest(QByteArray arguments) const;
    // The renewal with arguments that change what the token reaches.
    QCoro::Task<bool> rescope(QJsonObject arguments);
    [[nodiscard]] QString tableUrl(const QString &table, const QString &query) const;
    [[nodiscard]] bool sessionExpiresSoon() const;

    QNetworkAccessManager &m_network;
    SupabaseEndpoint &m_endpoint;
    Clock &m_clock;
    std::chrono::milliseconds m_timeout;
    bool m_refreshing = false;
};
