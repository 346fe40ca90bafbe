// The HTTP/1.1 request parser through its public interface alone: requests read the same however
// the connection's bytes are split, ambiguous framing refused, and each limit answered with its
// status at its exact bound.

#include "http_stream_reading.h"
#include "source_tree.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Small limits, so that each bound is reached by a request of a few hundred bytes.
constexpr HttpLimits smallLimits{256, 8, 64};

// Ends the program when the file cannot be read, since QVERIFY cannot be used in a function that
// returns a value and an empty array would only fail later with a misleading message.
QByteArray readRequestFile(const QString &name)
{
    QFile file(sourceTreePath(u"tests/data/server/http-requests/"_s + name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s", qPrintable(file.fileName()));
    return file.readAll();
}

// Every split of the bytes in two, and the bytes one at a time, read as they are read whole.
void compareEverySplit(const QByteArray &bytes, HttpLimits limits)
{
    // The reading of the undivided bytes is the standard for all others, so callers check
    // separately that it is the right one. A failed check here returns from this function only,
    // which is why both callers make it their last step.
    const HttpStreamReading whole = HttpStreamReading::whole(bytes, limits);
    // Offsets run from 1 to size - 1, so neither piece is empty: five bytes give four splits. Each
    // split reads the whole input again, so the work grows with the square of its length and the
    // inputs should stay short.
    for (qsizetype offset = 1; offset < bytes.size(); ++offset) {
        const QByteArrayView view(bytes);
        const HttpStreamReading split
            = HttpStreamReading::inPieces({view.first(offset), view.sliced(offset)}, limits);
        QVERIFY2(split.sameAs(whole), qPrintable(u"split at byte %1"_s.arg(offset)));
    }
    // The views point into bytes and copy nothing, so bytes must outlive the reading. One byte at
    // a time reaches a pause inside every token at once, which a single split cannot.
    QList<QByteArrayView> bytewise;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytewise.append(QByteArrayView(bytes).sliced(i, 1));
    const HttpStreamReading single = HttpStreamReading::inPieces(bytewise, limits);
    // Compared field by field, so that a failure prints the two values. The refusal's message is
    // not part of this comparison.
    QCOMPARE(single.requests, whole.requests);
    QCOMPARE(single.refusal, whole.refusal);
}

QByteArray repeated(char c, qsizetype count)
{
    return QByteArray(count, c);
}

} // namespace

// Good requests come from files and are read with the default limits; refused ones are built in
// place and read with smallLimits. Both groups go through compareEverySplit, so a new row in
// either is tried at each byte boundary without further work.
class TestServerHttpParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The "first" columns describe the first request of the file and lastBody the last one. They
    // differ only for the pipelined file, where a GET comes first and the body "{}" belongs to the
    // third request.
    void everySplitOfAGoodRequest_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("requestCount");
        QTest::addColumn<QByteArray>("firstMethod");
        QTest::addColumn<QByteArray>("firstPath");
        QTest::addColumn<QByteArray>("firstQuery");
        QTest::addColumn<QByteArray>("lastBody");

        QTest::newRow("get with query")
            << u"get-with-query.http"_s << 1 << QByteArray("GET") << QByteArray("/rest/v1/trips")
            << QByteArray("select=id,plate&driver_phone=eq.380501234567") << QByteArray();
        QTest::newRow("content length") << u"post-content-length.http"_s << 1 << QByteArray("POST")
                                        << QByteArray("/rest/v1/trips") << QByteArray()
                                        << QByteArray("{\"plate\":\"AA1234BB\",\"n\":1}\n");
        // Chunk sizes and extensions are framing: the body holds just the joined data of the
        // chunks.
        QTest::newRow("chunked with extensions")
            << u"post-chunked-extensions.http"_s << 1 << QByteArray("POST")
            << QByteArray("/storage/v1/object/photos/a.jpg") << QByteArray()
            << QByteArray("hello world");
        QTest::newRow("chunked with trailers")
            << u"chunked-with-trailers.http"_s << 1 << QByteArray("PATCH")
            << QByteArray("/rest/v1/rigs") << QByteArray("id=eq.7")
            << QByteArray("{\"a\":\"b\"}\n");
        QTest::newRow("HTTP/1.0") << u"http10-keep-alive.http"_s << 1 << QByteArray("GET")
                                  << QByteArray("/auth/v1/health") << QByteArray() << QByteArray();
        // The escaped unreserved "A" of the path means "A"; the query keeps its escapes.
        QTest::newRow("absolute target")
            << u"absolute-target.http"_s << 1 << QByteArray("GET")
            << QByteArray("/rest/v1/Accounts") << QByteArray("name=eq.%41") << QByteArray();
        QTest::newRow("pipelined") << u"pipelined-three.http"_s << 3 << QByteArray("GET")
                                   << QByteArray("/rest/v1/a") << QByteArray() << QByteArray("{}");
        // The multipart body arrives untouched, with its delimiters and part headers. Taking the
        // form apart is not the parser's work.
        QTest::newRow("upload")
            << u"upload-expect-continue.http"_s << 1 << QByteArray("POST")
            << QByteArray("/storage/v1/object/photos/b.jpg") << QByteArray()
            << QByteArray(
                   "--XyZ\r\nContent-Disposition: form-data; name=\"\"; filename=\"b.jpg\"\r\n"
                   "Content-Type: image/jpeg\r\n\r\n\xff\xd8\xff\xe0\r\n--XyZ--\r\n");
    }
    void everySplitOfAGoodRequest()
    {
        QFETCH(QString, file);
        QFETCH(int, requestCount);
        QFETCH(QByteArray, firstMethod);
        QFETCH(QByteArray, firstPath);
        QFETCH(QByteArray, firstQuery);
        QFETCH(QByteArray, lastBody);

        // Kept apart from buffer, because parse removes what it has read from the array it is
        // given, and the splits below need all the bytes again.
        const QByteArray bytes = readRequestFile(file);
        HttpRequestParser parser{HttpLimits{}};
        QByteArray buffer = bytes;
        QList<HttpRequest> requests;
        // Each completed request is taken before parse is called again. The loop ends at the first
        // result other than Complete, which is also what an emptied buffer gives, so the check
        // after it is what shows that nothing was left unread.
        while (parser.parse(buffer) == HttpRequestParser::Progress::Complete)
            requests.append(parser.takeRequest());
        QVERIFY(buffer.isEmpty());
        // Must precede the checks below: first() and last() may not be called on an empty list.
        QCOMPARE(requests.size(), requestCount);
        QCOMPARE(requests.first().methodName, firstMethod);
        QCOMPARE(requests.first().path, firstPath);
        QCOMPARE(requests.first().query, firstQuery);
        QCOMPARE(requests.last().body, lastBody);

        compareEverySplit(bytes, HttpLimits{});
    }

    // Every request file of the folder, so that one added there is split as well.
    void everyRequestFileIsRead()
    {
        // A file in this folder has to hold at least one complete request that the default limits
        // admit. Bytes meant to be refused belong in refused_data.
        const QDir folder(sourceTreePath(u"tests/data/server/http-requests"_s));
        const QStringList files = folder.entryList(QDir::Files);
        // A missing folder also gives an empty list, and the loop would then pass without having
        // read anything.
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            const HttpStreamReading whole
                = HttpStreamReading::whole(readRequestFile(file), HttpLimits{});
            QVERIFY2(whole.refusal == 0 && !whole.requests.isEmpty(), qPrintable(file));
        }
    }

    // Header names come out in lower case, while values keep their case, as "Bearer" shows. The
    // headers are a list of pairs and not a map, so their order on the wire is kept and can be
    // compared.
    void headersKeepTheirOrderInLowerCase()
    {
        QByteArray buffer = readRequestFile(u"get-with-query.http"_s);
        HttpRequestParser parser{HttpLimits{}};
        QCOMPARE(parser.parse(buffer), HttpRequestParser::Progress::Complete);
        const HttpRequest request = parser.takeRequest();
        QCOMPARE(request.method, HttpMethod::Get);
        QCOMPARE(request.minorVersion, 1);
        const QList<QPair<QByteArray, QByteArray>> expected{{"host", "localhost:54321"},
                                                            {"authorization", "Bearer abc.def.ghi"},
                                                            {"accept", "application/json"}};
        QCOMPARE(request.headers, expected);
    }

    // Each row is refused during its first request. The first group concerns where a body ends: if
    // two readers could disagree about it, the rest of one request might be taken for the start of
    // another, so such input is refused and not interpreted.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("status");

        // An unfinished head: each row adds its own headers and the blank line that ends them.
        const QByteArray post = "POST /rest/v1/trips HTTP/1.1\r\nHost: localhost\r\n";
        QTest::newRow("length, then chunked")
            << post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n"
            << 400;
        // The same pair in the other order, since a check made only when the second kind of header
        // arrives could miss one of them.
        QTest::newRow("chunked, then length")
            << post + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n"
            << 400;
        // The six bytes sent fit the second length and exceed the first, so choosing either one
        // would give a different body.
        QTest::newRow("two lengths")
            << post + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!" << 400;
        QTest::newRow("a list of two lengths")
            << post + "Content-Length: 5, 6\r\n\r\nhello!" << 400;
        QTest::newRow("length not a number") << post + "Content-Length: 5x\r\n\r\nhello" << 400;
        QTest::newRow("negative length") << post + "Content-Length: -5\r\n\r\nhello" << 400;
        QTest::newRow("coding other than chunked")
            << post + "Transfer-Encoding: gzip\r\n\r\nhello" << 400;
        QTest::newRow("chunked not last")
            << post + "Transfer-Encoding: chunked, gzip\r\n\r\n0\r\n\r\n"
            << 400;
        // Here chunked comes last, so the end of the body is known and only the gzip coding is
        // unsupported: 501. With gzip alone or last, the end cannot be told, which makes the
        // request itself bad: 400.
        QTest::newRow("two codings") << post + "Transfer-Encoding: gzip, chunked\r\n\r\n0\r\n\r\n"
                                     << 501;
        QTest::newRow("chunk size not hexadecimal")
            << post + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"
            << 400;
        // The size 3 covers "abc", so the "d" stands where the line end of the chunk must be.
        QTest::newRow("chunk longer than its size")
            << post + "Transfer-Encoding: chunked\r\n\r\n3\r\nabcd\r\n0\r\n\r\n"
            << 400;
        // The chunk carries one byte, so the body limit never comes into play. The chunk's size
        // line needs a bound of its own, or it could grow without end.
        QTest::newRow("endless chunk extension")
            << post + "Transfer-Encoding: chunked\r\n\r\n1;" + repeated('x', 2000) + "\r\na\r\n"
            << 400;
        QTest::newRow("trailers too large")
            << post + "Transfer-Encoding: chunked\r\n\r\n0\r\nX: " + repeated('t', 300) + "\r\n\r\n"
            << 431;
        // Trimmed, the value is the single letter "y". The row fails if trailers are measured
        // after their blanks are removed and not as they arrive.
        QTest::newRow("trailers too large by their blanks")
            << post + "Transfer-Encoding: chunked\r\n\r\n0\r\nX:" + repeated(' ', 300) + "y\r\n\r\n"
            << 431;
        QTest::newRow("chunk extension with a quote left open")
            << post + "Transfer-Encoding: chunked\r\n\r\n6;e=\"\tx\r\nhello!\r\n0\r\n\r\n"
            << 400;
        // After the five bytes of "hello" come "0" and a carriage return in place of a line end. A
        // parser that skips two bytes without looking at them would take this chunk for a good
        // one.
        QTest::newRow("chunk data without its line end, then a last chunk")
            << post + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello0\r\nCheck" << 400;
        // One byte over the limit of 64, and already clear from the header before any of the body
        // is read.
        QTest::newRow("body longer than the limit by its length")
            << post + "Content-Length: 65\r\n\r\n" + repeated('b', 65) << 413;
        // Sizes are hexadecimal, so 28 is 40 bytes. Each chunk fits the limit of 64 alone; the
        // second brings the sum to 80, so the limit has to apply to the total.
        QTest::newRow("body longer than the limit in chunks") << post
                + "Transfer-Encoding: chunked\r\n\r\n28\r\n" + repeated('b', 40) + "\r\n28\r\n"
                + repeated('b', 40) + "\r\n0\r\n\r\n" << 413;
        QTest::newRow("request line too long")
            << "GET /" + repeated('a', 300) + " HTTP/1.1\r\nHost: x\r\n\r\n"
            << 414;
        // No line end ever arrives. The limit must hold while the line is still incomplete, or the
        // parser would go on asking for more.
        QTest::newRow("request line too long, unfinished") << "GET /" + repeated('a', 300) << 414;
        QTest::newRow("headers too large") << "GET / HTTP/1.1\r\nX-Long: " + repeated('h', 300)
                + "\r\n\r\n" << 431;
        // "GET / HTTP/1.1" with its line end is 16 bytes, "X: " 3, the value 234 and the two
        // closing line ends 4: 257 against a limit of 256. The row "head of the limit" below has
        // one letter less and is accepted.
        QTest::newRow("head one byte over the limit")
            << "GET / HTTP/1.1\r\nX: " + repeated('h', 234) + "\r\n\r\n"
            << 431;
        // Nine headers of 6 bytes make a head of 16 + 54 + 2 = 72 bytes, far below 256, so only
        // the limit of eight headers can refuse it.
        QTest::newRow("too many headers")
            << "GET / HTTP/1.1\r\n" + QByteArray("A: 1\r\n").repeated(9) + "\r\n"
            << 431;
        QTest::newRow("no version") << QByteArray("GET /\r\nHost: x\r\n\r\n") << 400;
        // A well-formed version that is not supported gets 505; the next row names another
        // protocol, which is a malformed request line and gets 400.
        QTest::newRow("unknown version") << QByteArray("GET / HTTP/2.0\r\n\r\n") << 505;
        QTest::newRow("not HTTP") << QByteArray("GET / FTP/1.1\r\n\r\n") << 400;
        QTest::newRow("method not a token") << QByteArray("G(T / HTTP/1.1\r\n\r\n") << 400;
        QTest::newRow("space in the target") << QByteArray("GET /a b HTTP/1.1\r\n\r\n") << 400;
        // The letter after \x01 must not be a hexadecimal digit, because C++ would read it as part
        // of the escape.
        QTest::newRow("control character in the target")
            << QByteArray("GET /a\x01z HTTP/1.1\r\n\r\n") << 400;
        QTest::newRow("folded header")
            << QByteArray("GET / HTTP/1.1\r\nHost: a\r\n continued\r\n\r\n") << 400;
        QTest::newRow("header without colon")
            << QByteArray("GET / HTTP/1.1\r\nHost a\r\n\r\n") << 400;
        QTest::newRow("space in a header name")
            << QByteArray("GET / HTTP/1.1\r\nBad Name: a\r\n\r\n") << 400;
        QTest::newRow("control character in a header value")
            << QByteArray("GET / HTTP/1.1\r\nHost: a\x7f\r\n\r\n") << 400;
    }
    // Reads the bytes whole first, to pin the status, then in pieces: the same refusal must come
    // however the bytes arrive, even when the fault is split between two of them.
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, status);

        const HttpStreamReading whole = HttpStreamReading::whole(bytes, smallLimits);
        QCOMPARE(whole.refusal, status);
        QVERIFY(!whole.refusalMessage.isEmpty());
        // A request that is refused must not also be handed out as complete.
        QVERIFY(whole.requests.isEmpty());
        compareEverySplit(bytes, smallLimits);
    }

    // Each limit holds what reaches it exactly.
    void withinLimits_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qsizetype>("bodySize");

        const QByteArray post = "POST / HTTP/1.1\r\n";
        // The counterparts of the refused rows one step further: 64 bytes here against 65 there.
        QTest::newRow("body of the limit by its length")
            << post + "Content-Length: 64\r\n\r\n" + repeated('b', 64) << qsizetype(64);
        // 20 is hexadecimal for 32, and two such chunks make exactly 64. Size lines and line ends
        // do not count towards the body, or this row would be refused.
        QTest::newRow("body of the limit in chunks") << post
                + "Transfer-Encoding: chunked\r\n\r\n20\r\n" + repeated('b', 32) + "\r\n20\r\n"
                + repeated('b', 32) + "\r\n0\r\n\r\n" << qsizetype(64);
        QTest::newRow("head of the limit") << "GET / HTTP/1.1\r\nX: " + repeated('h', 233)
                + "\r\n\r\n" << qsizetype(0);
        QTest::newRow("as many headers as allowed")
            << "GET / HTTP/1.1\r\n" + QByteArray("A: 1\r\n").repeated(8) + "\r\n"
            << qsizetype(0);
    }
    void withinLimits()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qsizetype, bodySize);

        // A single call to parse has to complete the request, and the emptied array shows that
        // exactly the request's bytes were taken.
        HttpRequestParser parser(smallLimits);
        QCOMPARE(parser.parse(bytes), HttpRequestParser::Progress::Complete);
        QCOMPARE(parser.takeRequest().body.size(), bodySize);
        QVERIFY(bytes.isEmpty());
    }

    // The client that waits for "100 Continue" is told once, and only an HTTP/1.1 client with a
    // body to send waits.
    void continueRequested_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("continueRequested");

        // The capital C is deliberate: the expectation is compared without regard to case.
        QTest::newRow("HTTP/1.1 with a body")
            << QByteArray("POST / HTTP/1.1\r\nExpect: 100-Continue\r\nContent-Length: 4\r\n\r\n")
            << true;
        QTest::newRow("chunked") << QByteArray("POST / HTTP/1.1\r\nExpect: 100-continue\r\n"
                                               "Transfer-Encoding: chunked\r\n\r\n")
                                 << true;
        // An HTTP/1.0 client does not know the interim reply and could take it for the final one,
        // so its expectation is ignored.
        QTest::newRow("HTTP/1.0") << QByteArray(
            "POST / HTTP/1.0\r\nExpect: 100-continue\r\nContent-Length: 4\r\n\r\n")
                                  << false;
        QTest::newRow("no expectation")
            << QByteArray("POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\n") << false;
    }
    void continueRequested()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, continueRequested);

        HttpRequestParser parser{HttpLimits{}};
        // The head is complete but no byte of the body has come, so the parser wants more. This is
        // the moment at which a waiting client has to be answered, or both sides would wait.
        QCOMPARE(parser.parse(head), HttpRequestParser::Progress::NeedMore);
        QVERIFY(parser.isMidRequest());
        QCOMPARE(parser.takeContinueRequest(), continueRequested);
        // Taking the request clears it, so a caller that asks after each parse sends the interim
        // reply once.
        QVERIFY(!parser.takeContinueRequest());
    }

    // Two of the four body bytes arrive first. The rest is appended to the same buffer, as a
    // connection would do, whether or not parse has already removed the earlier bytes from it.
    void midRequestUntilTheBodyIsRead()
    {
        HttpRequestParser parser{HttpLimits{}};
        QByteArray buffer = "POST / HTTP/1.1\r\nContent-Length: 4\r\n\r\nab";
        QCOMPARE(parser.parse(buffer), HttpRequestParser::Progress::NeedMore);
        QVERIFY(parser.isMidRequest());
        buffer += "cd";
        QCOMPARE(parser.parse(buffer), HttpRequestParser::Progress::Complete);
        QCOMPARE(parser.takeRequest().body, QByteArray("abcd"));
        // With the request taken and nothing more received, the parser stands between requests
        // again.
        QVERIFY(!parser.isMidRequest());
    }
};

QTEST_GUILESS_MAIN(TestServerHttpParser)
#include "tst_server_http_parser.moc"
