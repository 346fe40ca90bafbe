#include "http_request_parser.h"

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>

#include <cctype>
#include <optional>

using namespace Qt::StringLiterals;

namespace http = boost::beast::http;

namespace {

constexpr QByteArrayView lineEnd = "\r\n";
// A chunk-size line is a hexadecimal number and perhaps extensions, never long.
constexpr qsizetype maxChunkLineBytes = 1024;

bool holdsControlCharacters(QByteArrayView text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && c != '\t') || byte == 0x7f;
    });
}

// Where the first line end at or after from begins; -1 when there is none. Searched for by
// its "\n", which memchr finds far faster than a search for the two bytes together.
qsizetype lineEndIn(QByteArrayView text, qsizetype from)
{
    for (;;) {
        const qsizetype newline = text.indexOf('\n', from);
        if (newline < 0)
            return -1;
        if (newline > from && text[newline - 1] == '\r')
            return newline - 1;
        from = newline + 1;
    }
}

// Where the empty line that ends a request's head begins; -1 when it has not arrived.
qsizetype headEndIn(QByteArrayView text)
{
    for (qsizetype end = lineEndIn(text, 0); end >= 0; end = lineEndIn(text, end + 1)) {
        if (text.sliced(end + lineEnd.size()).startsWith(lineEnd))
            return end;
    }
    return -1;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    const char lower = char(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

bool isUnreserved(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_'
        || c == '~';
}

// The path with its escaped unreserved characters ("%41" for "A") unescaped, since they mean
// the same; every other escape stays as the client wrote it.
QByteArray normalizedPath(QByteArrayView path)
{
    QByteArray normalized = path.toByteArray();
    for (qsizetype at = normalized.indexOf('%'); at >= 0 && at + 2 < normalized.size();
         at = normalized.indexOf('%', at + 1)) {
        const int high = hexDigitValue(normalized.at(at + 1));
        const int low = hexDigitValue(normalized.at(at + 2));
        const char c = char(high * 16 + low);
        if (high >= 0 && low >= 0 && isUnreserved(c))
            normalized.replace(at, 3, QByteArrayView(&c, 1));
    }
    return normalized;
}

// Sets the request's path and query from the target of its request line, as the client
// encoded them. An absolute target ("http://host/path") keeps only its path and query.
void setTarget(QByteArrayView target, HttpRequest &request)
{
    if (target.startsWith("http://") || target.startsWith("https://")) {
        const qsizetype pathStart = target.indexOf('/', target.indexOf("//") + 2);
        target = pathStart < 0 ? QByteArrayView("/") : target.sliced(pathStart);
    }
    const qsizetype fragment = target.indexOf('#');
    if (fragment >= 0)
        target = target.first(fragment);
    const qsizetype queryStart = target.indexOf('?');
    request.path = normalizedPath(queryStart < 0 ? target : target.first(queryStart));
    request.query = queryStart < 0 ? QByteArray() : target.sliced(queryStart + 1).toByteArray();
}

// Whether a header line of the head continues the line before it, folded onto a new line.
bool holdsFoldedLine(QByteArrayView head)
{
    return head.indexOf("\n ") >= 0 || head.indexOf("\n\t") >= 0;
}

// The answer to a request line that Beast could not read for its version: 505 for a version
// of HTTP this server does not speak, 400 for a line that is not one.
HttpRefusal versionRefusal(QByteArrayView head)
{
    const qsizetype end = lineEndIn(head, 0);
    const QByteArrayView line = end < 0 ? head : head.first(end);
    const qsizetype firstSpace = line.indexOf(' ');
    const qsizetype lastSpace = line.lastIndexOf(' ');
    const bool oneTarget = firstSpace > 0 && lastSpace > firstSpace + 1
        && !line.sliced(firstSpace + 1, lastSpace - firstSpace - 1).contains(' ');
    if (oneTarget && line.sliced(lastSpace + 1).startsWith("HTTP/"))
        return {505, u"Only HTTP/1.0 and HTTP/1.1 are supported"_s};
    return {400, u"Malformed request line"_s};
}

// Beast tells a Content-Length or Transfer-Encoding refused by whichever of the two came last.
HttpRefusal framingRefusal(const boost::beast::error_code &error, QByteArrayView head)
{
    const QByteArray lowerHead = head.toByteArray().toLower();
    if (lowerHead.contains("\ncontent-length:") && lowerHead.contains("\ntransfer-encoding:"))
        return {400, u"Content-Length and Transfer-Encoding together"_s};
    if (error == http::error::bad_content_length)
        return {400, u"Invalid or conflicting Content-Length"_s};
    return {400, u"Invalid or conflicting Transfer-Encoding"_s};
}

// The answer to what Beast refused, given the head of the request.
HttpRefusal refusalFor(const boost::beast::error_code &error, QByteArrayView head)
{
    switch (static_cast<http::error>(error.value())) {
    case http::error::bad_method:
    case http::error::bad_target:
        return {400, u"Malformed request line"_s};
    case http::error::bad_version:
        return versionRefusal(head);
    case http::error::bad_content_length:
    case http::error::bad_transfer_encoding:
        return framingRefusal(error, head);
    case http::error::body_limit:
        return {413, u"Payload too large"_s};
    case http::error::bad_chunk:
    case http::error::bad_chunk_extension:
        return {400, u"Malformed chunk"_s};
    case http::error::header_limit:
        return {431, u"The request headers are too large"_s};
    default:
        return {400, u"Malformed header line"_s};
    }
}

// A request body as one QByteArray, appended to as its bytes arrive.
struct ByteArrayBody
{
    using value_type = QByteArray;

    class reader
    {
    public:
        template<bool isRequest, class Fields>
        reader(http::header<isRequest, Fields> &, value_type &body)
            : m_body(body)
        {
        }

        void init(const boost::optional<std::uint64_t> &length, boost::beast::error_code &error)
        {
            // A declared length is within the body limit by now.
            if (length)
                m_body.reserve(qsizetype(*length));
            error = {};
        }

        template<class ConstBufferSequence>
        std::size_t put(const ConstBufferSequence &buffers, boost::beast::error_code &error)
        {
            std::size_t taken = 0;
            for (const auto buffer : boost::beast::buffers_range_ref(buffers)) {
                m_body.append(static_cast<const char *>(buffer.data()), qsizetype(buffer.size()));
                taken += buffer.size();
            }
            error = {};
            return taken;
        }

        void finish(boost::beast::error_code &error) { error = {}; }

    private:
        value_type &m_body;
    };
};

boost::asio::const_buffer bytesOf(QByteArrayView bytes)
{
    return {bytes.data(), std::size_t(bytes.size())};
}

} // namespace

// While a request's body is read; none between requests.
struct HttpRequestParser::Reading
{
    // Beast bounds a chunk-size line only while it is still arriving; a whole one is held to
    // the same bound here. It also marks where the last chunk's line ends in the bytes Beast
    // is given, since the trailer after it is held to the head's limit by its bytes as sent.
    struct ChunkHeaders
    {
        const char *lastChunkLineEnd = nullptr;
        // After a chunk's data, the next chunk-size line comes after a line end.
        bool afterChunkData = false;

        void operator()(std::uint64_t size, boost::beast::string_view extensions,
                        boost::beast::error_code &error)
        {
            if (extensions.size() > std::size_t(maxChunkLineBytes))
                error = http::error::bad_chunk_extension;
            if (size == 0)
                lastChunkLineEnd = extensions.data() + extensions.size();
            else
                afterChunkData = true;
        }
    };

    std::optional<http::request_parser<ByteArrayBody>> parser;
    // Beast keeps a reference to it: it lives as long as the parser.
    ChunkHeaders chunkHeaders;
    // Beast stopped at the last chunk, its trailer still arriving.
    bool atLastChunk = false;
};

HttpRequestParser::HttpRequestParser(HttpLimits limits)
    : m_limits(limits)
    , m_reading(std::make_unique<Reading>())
{
}

HttpRequestParser::HttpRequestParser(HttpRequestParser &&) noexcept = default;
HttpRequestParser &HttpRequestParser::operator=(HttpRequestParser &&) noexcept = default;
HttpRequestParser::~HttpRequestParser() = default;

HttpRequestParser::Progress HttpRequestParser::refuse(int status, const QString &message)
{
    m_refusal = {status, message};
    m_reading->parser.reset();
    return Progress::Refused;
}

HttpRequestParser::Progress HttpRequestParser::parse(QByteArray &buffer)
{
    if (!m_reading->parser) {
        // Complete: the head is read, and the parser is kept when a body follows.
        const Progress head = parseHead(buffer);
        if (head != Progress::Complete || !m_reading->parser)
            return head;
    }
    return parseBody(buffer);
}

HttpRequest HttpRequestParser::takeRequest()
{
    HttpRequest request = std::move(m_request);
    m_request = {};
    m_reading->parser.reset();
    m_continueRequested = false;
    return request;
}

bool HttpRequestParser::takeContinueRequest()
{
    return std::exchange(m_continueRequested, false);
}

bool HttpRequestParser::isMidRequest() const
{
    return m_reading->parser.has_value();
}

// The head is handed to Beast only once it has arrived whole, so that the limits on its size
// hold for the request line and the headers together.
HttpRequestParser::Progress HttpRequestParser::parseHead(QByteArray &buffer)
{
    // Empty lines before a request line are tolerated, as clients may send one after a body.
    while (buffer.startsWith(lineEnd))
        buffer.remove(0, lineEnd.size());
    const qsizetype end = headEndIn(buffer);
    if (end < 0 ? buffer.size() > m_limits.maxHeadBytes : end + 4 > m_limits.maxHeadBytes) {
        const qsizetype firstLineEnd = lineEndIn(buffer, 0);
        if (firstLineEnd < 0 || firstLineEnd > m_limits.maxHeadBytes)
            return refuse(414, u"The request line is too long"_s);
        return refuse(431, u"The request headers are too large"_s);
    }
    if (end < 0)
        return Progress::NeedMore;
    const QByteArrayView head = QByteArrayView(buffer).first(end + 2 * lineEnd.size());
    if (holdsFoldedLine(head))
        return refuse(400, u"Folded header lines are not accepted"_s);

    auto &parser = m_reading->parser.emplace();
    m_reading->atLastChunk = false;
    m_reading->chunkHeaders = {};
    parser.on_chunk_header(m_reading->chunkHeaders);
    parser.header_limit(std::uint32_t(m_limits.maxHeadBytes));
    parser.body_limit(std::uint64_t(m_limits.maxBodyBytes));
    boost::beast::error_code error;
    parser.put(bytesOf(head), error);
    if (error) {
        const HttpRefusal refusal = refusalFor(error, head);
        return refuse(refusal.status, refusal.message);
    }
    const Progress taken = takeHead();
    buffer.remove(0, head.size());
    return taken;
}

HttpRequestParser::Progress HttpRequestParser::takeHead()
{
    const auto &parser = *m_reading->parser;
    const auto &message = parser.get();
    const auto method = message.method_string();
    const auto target = message.target();
    m_request.methodName = QByteArray(method.data(), qsizetype(method.size()));
    m_request.method = HttpRequest::methodNamed(m_request.methodName);
    m_request.minorVersion = message.version() % 10;
    setTarget(QByteArrayView(target.data(), qsizetype(target.size())), m_request);

    if (std::distance(message.begin(), message.end()) > m_limits.maxHeaderCount)
        return refuse(431, u"Too many request headers"_s);
    QByteArrayList codings;
    for (const auto &field : message) {
        const auto name = field.name_string();
        const auto value = field.value();
        const QByteArrayView valueBytes(value.data(), qsizetype(value.size()));
        if (holdsControlCharacters(valueBytes))
            return refuse(400, u"Malformed header line"_s);
        m_request.headers.append(
            {QByteArray(name.data(), qsizetype(name.size())).toLower(), valueBytes.toByteArray()});
        if (field.name() == http::field::transfer_encoding) {
            for (const QByteArray &item : m_request.headers.last().second.split(','))
                codings.append(item.trimmed().toLower());
        }
    }
    // Beast reads a body only when "chunked" comes last, and takes any other coding for none:
    // the rest of the bytes would then be read as another request.
    if (!codings.isEmpty()) {
        if (codings.last() != "chunked")
            return refuse(400, u"The request body has no determinable length"_s);
        if (codings.size() > 1)
            return refuse(501, u"Only the chunked transfer coding is supported"_s);
    }
    if (parser.is_done()) {
        m_reading->parser.reset();
        return Progress::Complete;
    }
    m_reading->parser->eager(true);
    m_continueRequested = m_request.minorVersion == 1
        && m_request.header("expect").compare("100-continue", Qt::CaseInsensitive) == 0;
    return Progress::Complete;
}

HttpRequestParser::Progress HttpRequestParser::parseBody(QByteArray &buffer)
{
    // Beast is shown the last chunk again only once its trailer has arrived whole: it does not
    // expect one that grew by a byte or two.
    if (m_reading->atLastChunk && headEndIn(buffer) < 0)
        return awaitChunkFraming(buffer);
    auto &parser = *m_reading->parser;
    boost::beast::error_code error;
    const auto used = qsizetype(parser.put(bytesOf(buffer), error));
    if (error == http::error::need_more) {
        buffer.remove(0, used);
        return awaitChunkFraming(buffer);
    }
    if (error) {
        const HttpRefusal refusal = refusalFor(error, {});
        return refuse(refusal.status, refusal.message);
    }
    if (!parser.is_done()) {
        buffer.remove(0, used);
        return Progress::NeedMore;
    }
    // The trailer, from the end of the last chunk's line to its empty line, keeps to the head's
    // limit, counted as it is counted while it arrives; Beast checks it only then.
    const char *const lastChunkLineEnd = m_reading->chunkHeaders.lastChunkLineEnd;
    if (lastChunkLineEnd && buffer.constData() + used - lastChunkLineEnd > m_limits.maxHeadBytes)
        return refuse(431, u"The request trailers are too large"_s);
    buffer.remove(0, used);
    m_request.body = std::move(parser.get().body());
    m_reading->parser.reset();
    return Progress::Complete;
}

// Beast leaves unread only a chunk-size line that has not arrived whole, or the last chunk with
// trailer fields still arriving; neither may grow without bound.
HttpRequestParser::Progress HttpRequestParser::awaitChunkFraming(QByteArrayView unread)
{
    // The line end after a chunk's data is read with the next chunk-size line; without it, what
    // follows is no chunk framing, and Beast refuses it once it has the two bytes.
    if (m_reading->chunkHeaders.afterChunkData) {
        if (!unread.startsWith(lineEnd)) {
            m_reading->atLastChunk = false;
            return Progress::NeedMore;
        }
        unread = unread.sliced(lineEnd.size());
    }
    const qsizetype sizeLineEnd = lineEndIn(unread, 0);
    QByteArrayView sizeText = sizeLineEnd < 0 ? QByteArrayView() : unread.first(sizeLineEnd);
    if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0)
        sizeText = sizeText.first(extension);
    sizeText = sizeText.trimmed();
    const bool lastChunk = !sizeText.isEmpty()
        && std::all_of(sizeText.begin(), sizeText.end(), [](char c) { return c == '0'; });
    m_reading->atLastChunk = lastChunk;
    if (lastChunk && unread.size() - sizeLineEnd > m_limits.maxHeadBytes)
        return refuse(431, u"The request trailers are too large"_s);
    // Beast takes a whole chunk-size line at once: one it leaves has an extension that it reads
    // on past the line's end (a quoted string left open), and would count its size once more
    // each time more bytes come.
    if (!lastChunk && (sizeLineEnd >= 0 || unread.size() > maxChunkLineBytes))
        return refuse(400, u"Malformed chunk"_s);
    return Progress::NeedMore;
}
