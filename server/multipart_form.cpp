/*
 * Splits a multipart/form-data body into its parts and picks the one that holds the uploaded file.
 * The boundary comes from the content type; parse() then goes from delimiter to delimiter, and
 * parsePart() cuts each stretch between two of them into header lines and data. A doubtful
 * boundary or a part that cannot be read rejects the whole body. The parts hold copies, so a form
 * may outlive the body it came from.
 */
#include "multipart_form.h"

namespace {

constexpr QByteArrayView lineEnd = "\r\n";
constexpr int maxParts = 32;

// Text without a quote at both ends is only trimmed. The size check keeps a single quote character
// from counting as both ends.
QByteArray unquoted(QByteArray value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        value = value.mid(1, value.size() - 2).replace("\\\"", "\"").replace("\\\\", "\\");
    return value;
}

// Every value a header gives a parameter ("boundary" of a content type, "name" of a
// disposition), in their order.
QByteArrayList parameterValues(const QByteArray &header, QByteArrayView name)
{
    QByteArrayList values;
    const QList<QByteArray> pieces = header.split(';');
    // Piece 0 is the header's main value, such as form-data, and no parameter. Names are lowered
    // before comparing, so the name asked for must be in lower case.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QByteArray piece = pieces.at(i).trimmed();
        const qsizetype equals = piece.indexOf('=');
        if (equals > 0 && piece.left(equals).trimmed().toLower() == name)
            values.append(unquoted(piece.mid(equals + 1)));
    }
    return values;
}

// The first value counts when a header repeats the parameter.
std::optional<QByteArray> parameter(const QByteArray &header, QByteArrayView name)
{
    const QByteArrayList values = parameterValues(header, name);
    return values.isEmpty() ? std::nullopt : std::optional(values.first());
}

// The one boundary the content type names: a second one would leave the parts in doubt.
std::optional<QByteArray> boundaryOf(const QByteArray &contentType)
{
    const QByteArrayList boundaries = parameterValues(contentType, "boundary");
    if (boundaries.size() != 1 || boundaries.first().isEmpty() || boundaries.first().size() > 200)
        return std::nullopt;
    return boundaries.first();
}

std::optional<MultipartForm::Part> parsePart(QByteArrayView text)
{
    const qsizetype headEnd = text.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return std::nullopt;
    MultipartForm::Part part;
    // Stands unless a content type line with a value replaces it.
    part.contentType = "application/octet-stream";
    // Splitting at the line feed leaves a carriage return at the end of each line, which the
    // trimming below takes off.
    for (const QByteArray &line : text.first(headEnd).toByteArray().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // A line that is no header field (such as a stray delimiter) leaves the part in doubt.
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            return std::nullopt;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-disposition") {
            part.name = parameter(value, "name").value_or(QByteArray());
            part.fileName = parameter(value, "filename");
        } else if (name == "content-type" && !value.isEmpty()) {
            part.contentType = value;
        }
    }
    // Taken byte for byte, without trimming, since a file's content may be binary.
    part.data = text.sliced(headEnd + 4).toByteArray();
    return part;
}

} // namespace

bool MultipartForm::isMultipart(const QByteArray &contentType)
{
    return contentType.trimmed().toLower().startsWith("multipart/form-data");
}

std::optional<MultipartForm> MultipartForm::parse(const QByteArray &contentType,
                                                  const QByteArray &body)
{
    const auto boundary = boundaryOf(contentType);
    if (!isMultipart(contentType) || !boundary)
        return std::nullopt;
    const QByteArray delimiter = "--" + *boundary;
    const QByteArray delimiterLine = "\r\n" + delimiter;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0)
        return std::nullopt;
    MultipartForm form;
    // Each round starts with at on a delimiter. Two dashes after it end the form and a line break
    // opens another part; anything else rejects the body, as does a 33rd part.
    for (;;) {
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            return form;
        if (body.mid(at, 2) != lineEnd || form.parts.size() >= maxParts)
            return std::nullopt;
        at += lineEnd.size();
        // A part's data ends where a line begins with the delimiter.
        const qsizetype next = body.indexOf(delimiterLine, at);
        if (next < 0)
            return std::nullopt;
        const auto part = parsePart(QByteArrayView(body).sliced(at, next - at));
        if (!part)
            return std::nullopt;
        form.parts.append(*part);
        // Steps over the line break only, so that at is on the delimiter again.
        at = next + lineEnd.size();
    }
}

// The pointer leads into parts and holds only while the form lives and its list is unchanged.
const MultipartForm::Part *MultipartForm::file() const
{
    for (const Part &part : parts) {
        if (part.fileName)
            return &part;
    }
    for (const Part &part : parts) {
        if (part.name.isEmpty())
            return &part;
    }
    return nullptr;
}
