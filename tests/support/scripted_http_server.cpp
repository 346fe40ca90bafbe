/*
 * Serves scripted replies over local HTTP and records what was asked. handleRequest stores the
 * request, has nextReply choose the reply and parks both responder and reply in a Pending entry. A
 * timer then leads to answer(), which writes the headers and either the whole body or, through
 * trickle(), one byte per tick; held replies wait for releaseHeld() instead. Everything runs on
 * the event loop, so a test has to keep it turning for requests to arrive.
 */
#include "scripted_http_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

struct ScriptedHttpServer::Pending
{
    QHttpServerResponder responder;
    ScriptedReply reply;
    // Number of body bytes already trickled, and so the index of the next one.
    qsizetype sent = 0;
    std::unique_ptr<QTimer> timer = std::make_unique<QTimer>();
};

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return "GET";
    case QHttpServerRequest::Method::Put:
        return "PUT";
    case QHttpServerRequest::Method::Delete:
        return "DELETE";
    case QHttpServerRequest::Method::Post:
        return "POST";
    case QHttpServerRequest::Method::Head:
        return "HEAD";
    case QHttpServerRequest::Method::Options:
        return "OPTIONS";
    case QHttpServerRequest::Method::Patch:
        return "PATCH";
    default:
        return "OTHER";
    }
}

} // namespace

ScriptedReply ScriptedReply::json(int status, const QByteArray &body)
{
    ScriptedReply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

ScriptedReply ScriptedReply::serverError()
{
    return json(500, R"({"message":"boom"})");
}

ScriptedHttpServer::ScriptedHttpServer(QObject *parent)
    : QAbstractHttpServer(parent)
    , m_defaultReply(ScriptedReply::json(200, "[]"))
{
    // Port 0 lets the system choose a free port, so several servers can run side by side.
    m_port = listen(QHostAddress::LocalHost, 0);
}

ScriptedHttpServer::~ScriptedHttpServer() = default;

QUrl ScriptedHttpServer::baseUrl() const
{
    return QUrl(u"http://127.0.0.1:%1"_s.arg(m_port));
}

void ScriptedHttpServer::enqueue(const ScriptedReply &reply)
{
    m_queue.push_back(reply);
}

void ScriptedHttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void ScriptedHttpServer::setDefaultReply(const ScriptedReply &reply)
{
    m_defaultReply = reply;
}

bool ScriptedHttpServer::waitForRequests(int count, std::chrono::milliseconds timeout)
{
    // Counts all requests recorded since the last clearRequests(), not new ones: with two on
    // record, waiting for two returns at once.
    return QTest::qWaitFor([this, count] { return m_requests.size() >= count; },
                           int(timeout.count()));
}

void ScriptedHttpServer::releaseHeld()
{
    // Iterates over a copy because answer() may remove entries from m_pending.
    const QList<std::shared_ptr<Pending>> pending = m_pending;
    for (const std::shared_ptr<Pending> &each : pending) {
        if (each->reply.held) {
            // Cleared first, since a trickling reply stays in m_pending and a second releaseHeld()
            // would otherwise write its headers again.
            each->reply.held = false;
            answer(each);
        }
    }
}

ScriptedReply ScriptedHttpServer::nextReply(const RecordedRequest &request)
{
    if (!m_queue.empty()) {
        ScriptedReply reply = m_queue.front();
        m_queue.pop_front();
        return reply;
    }
    return m_handler ? m_handler(request) : m_defaultReply;
}

bool ScriptedHttpServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    recorded.method = methodName(request.method());
    recorded.url = request.url();
    // Lower-case keys match the lookup in RecordedRequest::header(); when a name is repeated, the
    // last value stays.
    for (const auto &[name, value] : request.headers())
        recorded.headers.insert(name.toLower(), value);
    recorded.body = request.body();
    // Recorded before the reply is chosen, so a handler already finds this request in requests().
    m_requests.append(recorded);

    auto pending
        = std::make_shared<Pending>(Pending{makeResponder(request, socket), nextReply(recorded)});
    // A hanging reply starts no timer, so this list is what keeps its responder alive.
    m_pending.append(pending);
    if (pending->reply.hang || pending->reply.held)
        return true;
    pending->timer->setSingleShot(true);
    connect(pending->timer.get(), &QTimer::timeout, this, [this, pending] { answer(pending); });
    // Even a zero delay goes through the timer, so the answer is written after this method has
    // returned.
    pending->timer->start(pending->reply.delay);
    return true;
}

void ScriptedHttpServer::missingHandler(const QHttpServerRequest &, QTcpSocket *) { }

void ScriptedHttpServer::answer(const std::shared_ptr<Pending> &pending)
{
    const ScriptedReply &reply = pending->reply;
    QHttpServerResponder &responder = pending->responder;
    responder.writeStatusLine(QHttpServerResponder::StatusCode(reply.status));
    bool hasContentType = false;
    for (const auto &[name, value] : reply.headers) {
        responder.writeHeader(name, value);
        hasContentType |= name.compare("content-type", Qt::CaseInsensitive) == 0;
    }
    if (!hasContentType)
        responder.writeHeader("Content-Type", "application/json");
    // The full length is announced before any trickling: a 5-byte body at 100 ms declares 5 at
    // once and takes about 500 ms to arrive.
    responder.writeHeader("Content-Length", QByteArray::number(reply.body.size()));

    if (reply.trickleInterval.count() <= 0) {
        responder.writeBody(reply.body);
        m_pending.removeOne(pending);
        return;
    }
    // The delay timer is reused, so its old connection must go, or each tick would call answer()
    // again.
    pending->timer->disconnect();
    pending->timer->setSingleShot(false);
    connect(pending->timer.get(), &QTimer::timeout, this, [this, pending] { trickle(pending); });
    pending->timer->start(reply.trickleInterval);
}

void ScriptedHttpServer::trickle(const std::shared_ptr<Pending> &pending)
{
    // The end is noticed one tick after the last byte: a 3-byte body is sent on ticks 1 to 3 and
    // retired on tick 4.
    if (pending->sent >= pending->reply.body.size()) {
        pending->timer->stop();
        m_pending.removeOne(pending);
        return;
    }
    pending->responder.writeBody(pending->reply.body.mid(pending->sent, 1));
    ++pending->sent;
}
