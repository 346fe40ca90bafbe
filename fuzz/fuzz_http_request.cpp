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
    // Bytes that break a size limit and another rule too are refused for whichever rule the
    // read reaches first: a request line exactly at the head limit, for one, is too long (414)
    // when only its "\r" has arrived and makes the head too large (431) once its line end has.
    // The reads must still agree on the requests and on refusing.
    const auto isSizeRefusal
        = [](int status) { return status == 413 || status == 414 || status == 431; };
    const bool refusedEitherWay = split.requests == whole.requests && split.refusal != 0
        && whole.refusal != 0 && (isSizeRefusal(split.refusal) || isSizeRefusal(whole.refusal));
    if (!split.sameAs(whole) && !refusedEitherWay) {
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
