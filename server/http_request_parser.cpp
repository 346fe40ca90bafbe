#include "http_request_parser.h"

#include <cctype>

using namespace Qt::StringLiterals;

namespace {

constexpr QByteArrayView lineEnd = "\r\n";
// A chunk-size line is a hexadecimal number and perhaps extensions, never long.
constexpr qsizetype maxChunkLineBytes = 1024;

bool isTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isToken(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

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

std::optional<qint64> decimal(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 18
        || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return text.toLongLong();
}

std::optional<qint64> hexadecimal(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 15
        || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(c) != 0; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 16);
    return ok ? std::optional(value) : std::nullopt;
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

} // namespace

HttpRequestParser::HttpRequestParser(HttpLimits limits)
    : m_limits(limits)
{
}

HttpRequestParser::Progress HttpRequestParser::refuse(int status, const QString &message)
{
    m_refusal = {status, message};
    return Progress::Refused;
}

bool HttpRequestParser::reject(int status, const QString &message)
{
    refuse(status, message);
    return false;
}

HttpRequestParser::Progress HttpRequestParser::parse(QByteArray &buffer)
{
    if (m_stage == Stage::Head) {
        // Complete: the head is read, and the stage tells whether a body follows.
        const Progress head = parseHead(buffer);
        if (head != Progress::Complete || m_stage == Stage::Head)
            return head;
    }
    if (m_stage == Stage::FixedBody)
        return parseFixedBody(buffer);
    return parseChunked(buffer);
}

HttpRequest HttpRequestParser::takeRequest()
{
    HttpRequest request = std::move(m_request);
    m_request = {};
    m_stage = Stage::Head;
    m_continueRequested = false;
    return request;
}

bool HttpRequestParser::takeContinueRequest()
{
    return std::exchange(m_continueRequested, false);
}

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
    const QByteArray head = buffer.left(end);
    buffer.remove(0, end + 4);

    qsizetype start = 0;
    bool firstLine = true;
    while (start <= head.size()) {
        qsizetype stop = lineEndIn(head, start);
        if (stop < 0)
            stop = head.size();
        const QByteArrayView line = QByteArrayView(head).sliced(start, stop - start);
        const bool accepted = firstLine ? parseRequestLine(line) : parseHeaderLine(line);
        if (!accepted)
            return Progress::Refused;
        firstLine = false;
        start = stop + lineEnd.size();
    }
    return chooseFraming();
}

bool HttpRequestParser::parseRequestLine(QByteArrayView line)
{
    const qsizetype firstSpace = line.indexOf(' ');
    const qsizetype lastSpace = line.lastIndexOf(' ');
    if (firstSpace <= 0 || lastSpace <= firstSpace + 1)
        return reject(400, u"Malformed request line"_s);
    const QByteArrayView method = line.first(firstSpace);
    const QByteArrayView target = line.sliced(firstSpace + 1, lastSpace - firstSpace - 1);
    const QByteArrayView version = line.sliced(lastSpace + 1);
    if (!isToken(method) || target.contains(' ') || holdsControlCharacters(target))
        return reject(400, u"Malformed request line"_s);
    if (version == "HTTP/1.1")
        m_request.minorVersion = 1;
    else if (version == "HTTP/1.0")
        m_request.minorVersion = 0;
    else if (version.startsWith("HTTP/"))
        return reject(505, u"Only HTTP/1.0 and HTTP/1.1 are supported"_s);
    else
        return reject(400, u"Malformed request line"_s);
    m_request.methodName = method.toByteArray();
    m_request.method = HttpRequest::methodNamed(method);
    setTarget(target, m_request);
    // Room for the headers of most requests, so that the list does not grow header by header.
    m_request.headers.reserve(16);
    return true;
}

bool HttpRequestParser::parseHeaderLine(QByteArrayView line)
{
    if (line.startsWith(' ') || line.startsWith('\t'))
        return reject(400, u"Folded header lines are not accepted"_s);
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0 || !isToken(line.first(colon)))
        return reject(400, u"Malformed header line"_s);
    const QByteArrayView value = line.sliced(colon + 1).trimmed();
    if (holdsControlCharacters(value))
        return reject(400, u"Malformed header line"_s);
    if (m_request.headers.size() >= m_limits.maxHeaderCount)
        return reject(431, u"Too many request headers"_s);
    m_request.headers.append({line.first(colon).toByteArray().toLower(), value.toByteArray()});
    return true;
}

HttpRequestParser::Progress HttpRequestParser::chooseFraming()
{
    std::optional<qint64> length;
    QByteArrayList codings;
    for (const auto &[name, value] : std::as_const(m_request.headers)) {
        if (name == "content-length") {
            for (const QByteArray &item : value.split(',')) {
                const auto declared = decimal(item.trimmed());
                if (!declared || (length && *length != *declared))
                    return refuse(400, u"Invalid or conflicting Content-Length"_s);
                length = declared;
            }
        } else if (name == "transfer-encoding") {
            for (const QByteArray &item : value.split(','))
                codings.append(item.trimmed().toLower());
        }
    }
    if (!codings.isEmpty()) {
        if (length)
            return refuse(400, u"Content-Length and Transfer-Encoding together"_s);
        if (codings.last() != "chunked")
            return refuse(400, u"The request body has no determinable length"_s);
        if (codings.size() > 1)
            return refuse(501, u"Only the chunked transfer coding is supported"_s);
        m_stage = Stage::ChunkSize;
    } else if (length.value_or(0) > 0) {
        if (*length > m_limits.maxBodyBytes)
            return refuse(413, u"Payload too large"_s);
        m_remaining = *length;
        m_stage = Stage::FixedBody;
    } else {
        return Progress::Complete;
    }
    m_continueRequested = m_request.minorVersion == 1
        && m_request.header("expect").compare("100-continue", Qt::CaseInsensitive) == 0;
    return Progress::Complete;
}

HttpRequestParser::Progress HttpRequestParser::parseFixedBody(QByteArray &buffer)
{
    if (buffer.size() < m_remaining)
        return Progress::NeedMore;
    m_request.body = buffer.left(m_remaining);
    buffer.remove(0, m_remaining);
    m_stage = Stage::Head;
    return Progress::Complete;
}

HttpRequestParser::Progress HttpRequestParser::parseChunked(QByteArray &buffer)
{
    for (;;) {
        switch (m_stage) {
        case Stage::ChunkSize: {
            const qsizetype end = buffer.indexOf(lineEnd);
            if (end < 0 || end > maxChunkLineBytes) {
                if (end > maxChunkLineBytes || buffer.size() > maxChunkLineBytes)
                    return refuse(400, u"Malformed chunk"_s);
                return Progress::NeedMore;
            }
            QByteArrayView sizeText = QByteArrayView(buffer).first(end);
            if (const qsizetype extension = sizeText.indexOf(';'); extension >= 0)
                sizeText = sizeText.first(extension);
            const auto size = hexadecimal(sizeText.trimmed());
            if (!size)
                return refuse(400, u"Malformed chunk"_s);
            buffer.remove(0, end + lineEnd.size());
            if (m_request.body.size() + *size > m_limits.maxBodyBytes)
                return refuse(413, u"Payload too large"_s);
            m_remaining = *size;
            m_stage = *size == 0 ? Stage::Trailers : Stage::ChunkData;
            break;
        }
        case Stage::ChunkData: {
            const qsizetype taken = qsizetype(std::min<qint64>(m_remaining, buffer.size()));
            m_request.body.append(buffer.constData(), taken);
            buffer.remove(0, taken);
            m_remaining -= taken;
            if (m_remaining > 0)
                return Progress::NeedMore;
            m_stage = Stage::ChunkEnd;
            break;
        }
        case Stage::ChunkEnd:
            if (buffer.size() < lineEnd.size())
                return Progress::NeedMore;
            if (!buffer.startsWith(lineEnd))
                return refuse(400, u"Malformed chunk"_s);
            buffer.remove(0, lineEnd.size());
            m_stage = Stage::ChunkSize;
            break;
        case Stage::Trailers: {
            // Trailer fields are read past, within the room of the headers.
            const qsizetype end = buffer.indexOf(lineEnd);
            if (end < 0) {
                if (m_trailerBytes + buffer.size() > m_limits.maxHeadBytes)
                    return refuse(431, u"The request trailers are too large"_s);
                return Progress::NeedMore;
            }
            m_trailerBytes += end + lineEnd.size();
            if (m_trailerBytes > m_limits.maxHeadBytes)
                return refuse(431, u"The request trailers are too large"_s);
            buffer.remove(0, end + lineEnd.size());
            if (end == 0) {
                m_trailerBytes = 0;
                m_stage = Stage::Head;
                return Progress::Complete;
            }
            break;
        }
        case Stage::Head:
        case Stage::FixedBody:
            return Progress::Complete;
        }
    }
}
