#pragma once

#include <QAbstractHttpServer>
#include <QHash>
#include <QUrl>
#include <QUrlQuery>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

class QHttpServerResponder;
class QTimer;

// One answer of the scripted server.
struct ScriptedReply
{
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Wait this long before answering.
    std::chrono::milliseconds delay{0};
    // Never answer: the client sees a request that no reply ever completes.
    bool hang = false;
    // Answer only once the test releases it (ScriptedHttpServer::releaseHeld()).
    bool held = false;
    // Send the body one byte every trickleInterval (after the headers), when above zero.
    std::chrono::milliseconds trickleInterval{0};

    static ScriptedReply json(int status, const QByteArray &body);
    // A backend that fails on its side: 500 with a PostgREST-like message.
    static ScriptedReply serverError();
};
Q_DECLARE_METATYPE(ScriptedReply)

// A request as the scripted server received it.
struct RecordedRequest
{
    QByteArray method;
    QUrl url;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    [[nodiscard]] QString path() const { return url.path(); }
    [[nodiscard]] QUrlQuery query() const { return QUrlQuery(url); }
    [[nodiscard]] QByteArray header(const QByteArray &name) const
    {
        return headers.value(name.toLower());
    }
};

// A local HTTP server for tests at the HTTP boundary: it records every request and
// answers with scripted statuses, bodies, delays, trickles and hangs.
class ScriptedHttpServer final : public QAbstractHttpServer
{
    Q_OBJECT
public:
    using Handler = std::function<ScriptedReply(const RecordedRequest &)>;

    explicit ScriptedHttpServer(QObject *parent = nullptr);
    ~ScriptedHttpServer() override;

    // http://127.0.0.1:<port>
    [[nodiscard]] QUrl baseUrl() const;

    // Replies are used in order, one per request; with none left, the handler decides,
    // else the default reply (200, empty JSON list) answers.
    void enqueue(const ScriptedReply &reply);
    void setHandler(Handler handler);
    void setDefaultReply(const ScriptedReply &reply);

    [[nodiscard]] const QList<RecordedRequest> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until count requests have arrived or the time is up.
    bool waitForRequests(int count, std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Answers the held replies of the requests received so far.
    void releaseHeld();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Pending;
    ScriptedReply nextReply(const RecordedRequest &request);
    void answer(const std::shared_ptr<Pending> &pending);
    void trickle(const std::shared_ptr<Pending> &pending);

    quint16 m_port = 0;
    std::deque<ScriptedReply> m_queue;
    Handler m_handler;
    ScriptedReply m_defaultReply;
    QList<RecordedRequest> m_requests;
    QList<std::shared_ptr<Pending>> m_pending;
};
