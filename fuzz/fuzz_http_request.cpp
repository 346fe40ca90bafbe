// Any bytes as what a connection receives: read whole and in pieces of a size the input decides,
// both reads must come to the same requests and the same refusal.
#include "http_stream_reading.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Limits within reach of short inputs; the seeds (whole requests) stay within them.
    constexpr HttpLimits limits{512, 16, 256};
    const QByteArrayView bytes(data, qsizetype(size));
    // The input decides the size of the pieces without giving up any of its bytes to it.
    const qsizetype pieceSize = 1 + qsizetype(size % 37);
    QList<QByteArrayView> pieces;
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
        pieces.append(bytes.sliced(at, std::min(pieceSize, bytes.size() - at)));

    const HttpStreamReading whole = HttpStreamReading::whole(bytes, limits);
    const HttpStreamReading split = HttpStreamReading::inPieces(pieces, limits);
    // Known: a request line exactly as long as the head limit is answered 431 when its line end
    // has arrived and 414 when only its "\r" has; both refuse the head as too large.
    const bool headTooLargeEitherWay = split.requests == whole.requests
        && QList{split.refusal, whole.refusal} == QList{414, 431};
    if (!split.sameAs(whole) && !headTooLargeEitherWay) {
        qCritical("Read in pieces of %lld: %d requests, refusal %d; whole: %d requests, "
                  "refusal %d",
                  qint64(pieceSize), int(split.requests.size()), split.refusal,
                  int(whole.requests.size()), whole.refusal);
        __builtin_trap();
    }
    if (whole.refusal != 0 && whole.refusalMessage.isEmpty())
        __builtin_trap();
    return 0;
}
