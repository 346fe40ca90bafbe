#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <chrono>

class QNetworkAccessManager;

namespace Http {

// What a request came back with. status is 0 when no HTTP answer arrived (no
// connection, aborted, past the deadline).
struct Response
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    bool timedOut = false;
    // Answered from the network access manager's cache, without asking the server.
    bool fromCache = false;
    QList<QNetworkReply::RawHeaderPair> headers;

    [[nodiscard]] bool isSuccess() const { return status >= 200 && status < 300; }
    [[nodiscard]] QByteArray header(const QByteArray &name) const;
};

// Aborts the reply when the deadline passes, however it is progressing: the transfer
// time-out of QNetworkRequest only measures inactivity, so a server that trickles bytes
// would otherwise hold the request open for ever.
void applyDeadline(QNetworkReply *reply, std::chrono::milliseconds deadline);
// True when applyDeadline() aborted this reply.
[[nodiscard]] bool deadlineExpired(const QNetworkReply *reply);

// A deadline that never passes, for transfers that may take as long as they need.
inline constexpr std::chrono::milliseconds noDeadline = std::chrono::milliseconds::max();

// Sends one request with the given verb ("GET", "POST", "PATCH", "DELETE", ...) and body
// and completes when the answer has arrived or the deadline has passed.
QCoro::Task<Response> send(QNetworkAccessManager &network, QNetworkRequest request, QByteArray verb,
                           QByteArray body, std::chrono::milliseconds deadline);

} // namespace Http
