/*
 * Splits JSON text at its top level without rebuilding it, so order and spelling stay as written.
 * QJsonDocument first proves the text valid, and the scanners rely on that instead of checking the
 * syntax again. The views returned point into the caller's buffer, which must outlive them.
 */
#include "json_text.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

bool parsesAs(QByteArrayView text, bool object)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toByteArray());
    return object ? document.isObject() : document.isArray();
}

// The texts between the top-level commas of a valid JSON object or array, trimmed; none for
// "{}" or "[]".
QList<QByteArrayView> topLevelParts(QByteArrayView container)
{
    // Brackets and commas count only outside strings, and a comma only at depth 1: [1,[2,3]] gives
    // 1 and [2,3], as the inner comma stands at depth 2. Scanning bytes works for UTF-8, whose
    // multi-byte characters contain no ASCII bytes.
    QList<QByteArrayView> parts;
    qsizetype depth = 0;
    qsizetype start = 0;
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = 0; i < container.size(); ++i) {
        const char c = container[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (depth++ == 0)
                start = i + 1;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            parts.append(container.sliced(start, i - start).trimmed());
        } else if (c == ',' && depth == 1) {
            parts.append(container.sliced(start, i - start).trimmed());
            start = i + 1;
        }
    }
    // An empty container closes with one empty part. Valid JSON has no other way to produce one.
    if (parts.size() == 1 && parts.first().isEmpty())
        parts.clear();
    return parts;
}

// Where the string that opens the text ends: the index of its closing quote.
qsizetype stringEnd(QByteArrayView text)
{
    bool escaped = false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (escaped)
            escaped = false;
        else if (text[i] == '\\')
            escaped = true;
        else if (text[i] == '"')
            return i;
    }
    return text.size() - 1;
}

// Lets the JSON parser resolve the escapes; the brackets make the string a whole document for it.
QString decodedString(QByteArrayView quoted)
{
    return QJsonDocument::fromJson("[" + quoted.toByteArray() + "]").array().at(0).toString();
}

} // namespace

namespace JsonText {

std::optional<QList<Member>> objectMembers(QByteArrayView text)
{
    if (!parsesAs(text, true))
        return std::nullopt;
    QList<Member> members;
    // A key written twice comes out as two members; joining them is left to the caller.
    for (const QByteArrayView part : topLevelParts(text.trimmed())) {
        const qsizetype keyEnd = stringEnd(part);
        const QByteArrayView afterKey = part.sliced(keyEnd + 1).trimmed();
        // A valid member is "key" followed by ":" and the value.
        members.append({decodedString(part.first(keyEnd + 1)), afterKey.sliced(1).trimmed()});
    }
    return members;
}

std::optional<QList<QByteArrayView>> arrayElements(QByteArrayView text)
{
    if (!parsesAs(text, false))
        return std::nullopt;
    return topLevelParts(text.trimmed());
}

} // namespace JsonText
