#pragma once

#include "http_request_parser.h"

#include <QByteArrayList>
#include <QList>

// What an HttpRequestParser makes of a connection's bytes, written out so that two reads of the
// same bytes compare as text: the unit tests and the fuzz target read each stream whole and in
// pieces and expect the same.
struct HttpStreamReading
{
    // Each completed request, field by field.
    QByteArrayList requests;
    // The status of the refusal; 0 when nothing was refused.
    int refusal = 0;
    QString refusalMessage;

    static QByteArray writtenOut(const HttpRequest &request)
    {
        QByteArray text = request.methodName + ' ' + request.path + " ? " + request.query
            + " HTTP/1." + QByteArray::number(request.minorVersion) + '\n';
        for (const auto &[name, value] : request.headers)
            text += name + ": " + value + '\n';
        return text + '\n' + request.body.toHex();
    }

    // The bytes fed to one parser piece by piece, as a connection receives them.
    static HttpStreamReading inPieces(const QList<QByteArrayView> &pieces, HttpLimits limits)
    {
        HttpRequestParser parser(limits);
        HttpStreamReading reading;
        QByteArray buffer;
        for (const QByteArrayView piece : pieces) {
            buffer.append(piece);
            for (;;) {
                const HttpRequestParser::Progress progress = parser.parse(buffer);
                if (progress == HttpRequestParser::Progress::NeedMore)
                    break;
                if (progress == HttpRequestParser::Progress::Refused) {
                    reading.refusal = parser.refusal().status;
                    reading.refusalMessage = parser.refusal().message;
                    return reading;
                }
                reading.requests.append(writtenOut(parser.takeRequest()));
            }
        }
        return reading;
    }

    static HttpStreamReading whole(QByteArrayView bytes, HttpLimits limits)
    {
        return inPieces({bytes}, limits);
    }

    [[nodiscard]] bool sameAs(const HttpStreamReading &other) const
    {
        return requests == other.requests && refusal == other.refusal;
    }
};
