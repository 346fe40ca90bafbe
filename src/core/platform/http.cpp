/*
 * Sends one request and turns the finished reply into a plain Response, with network errors as
 * fields rather than exceptions. The deadline timer and send() share a property on the reply: the
 * timer sets it before aborting, and send() reads it afterwards to tell an expired deadline from
 * other failures.
 */
#include "http.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

constexpr char deadlineProperty[] = "trabbet.deadlineExpired";

} // namespace

QByteArray Http::Response::header(const QByteArray &name) const
{
    // Header names are compared without regard to case, as HTTP requires, and the first match
    // wins.
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void Http::applyDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline)
{
    // The reply is the timer's parent, so the timer goes with it.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, [reply] {
        if (reply->isRunning()) {
            // Marked before abort(), because abort() emits finished() and the code waiting for
            // that must already find the mark.
            reply->setProperty(deadlineProperty, true);
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, timer, &QTimer::stop);
    timer->start(deadline);
}

bool Http::deadlineExpired(const QNetworkReply *reply)
{
    return reply->property(deadlineProperty).toBool();
}

QCoro::Task<Http::Response> Http::send(QNetworkAccessManager &network, QNetworkRequest request,
                                       QByteArray verb, QByteArray body,
                                       std::chrono::milliseconds deadline)
{
    // A GET goes out as one, not as a custom verb, so that a cache on the manager keeps and
    // answers it.
    QNetworkReply *sent = verb == "GET" && body.isEmpty()
        ? network.get(request)
        : network.sendCustomRequest(request, verb, body);
    // Runs on every way out of the coroutine, so a frame dropped while waiting also stops its
    // transfer. deleteLater() is used because this may happen inside one of the reply's own
    // signals.
    const auto abortAndDelete = [](QNetworkReply *r) {
        r->abort();
        r->deleteLater();
    };
    const std::unique_ptr<QNetworkReply, decltype(abortAndDelete)> reply(sent, abortAndDelete);
    if (deadline != noDeadline)
        applyDeadline(reply.get(), deadline);
    co_await reply.get();

    Response response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    response.body = reply->readAll();
    response.error = reply->error();
    // A cancelled request counts as timed out even when the deadline timer did not cause it.
    response.timedOut = deadlineExpired(reply.get())
        || reply->error() == QNetworkReply::OperationCanceledError
        || reply->error() == QNetworkReply::TimeoutError;
    // Headers may have arrived before the abort, so a status such as 200 is cleared lest a cut-off
    // body pass for a full answer.
    if (response.timedOut)
        response.status = 0;
    // Tested first, because the reply's own text would only speak of a cancelled operation.
    if (deadlineExpired(reply.get()))
        response.errorText = u"no answer within the time limit of %1 ms"_s.arg(deadline.count());
    else if (reply->error() != QNetworkReply::NoError)
        response.errorText = reply->errorString();
    response.headers = reply->rawHeaderPairs();
    response.fromCache = reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
    co_return response;
}
