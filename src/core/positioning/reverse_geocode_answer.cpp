/*
 * Parses a JSON answer and builds from it an address line and a place name. Member values go
 * through one MemberReader, which turns them into text and keeps the first type error it meets.
 * Reading goes on after such an error, and the error is looked at once at the end, where it
 * replaces the whole hit. The address comes from the structured members, with the display name as
 * the fallback; the place name is the first acceptable one in a list of candidates.
 */
#include "reverse_geocode_answer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Reads members as the text of their values, remembering the first member whose value has no
// text form (an object or a list where a value belongs).
class MemberReader
{
public:
    // The member's text; nullopt when it is absent or null.
    std::optional<QString> text(const QJsonObject &object, const QString &key)
    {
        const QJsonValue value = object.value(key);
        switch (value.type()) {
        case QJsonValue::String:
            return value.toString();
        case QJsonValue::Double:
            return numberText(value.toDouble());
        case QJsonValue::Bool:
            return value.toBool() ? u"true"_s : u"false"_s;
        case QJsonValue::Null:
        case QJsonValue::Undefined:
            return std::nullopt;
        case QJsonValue::Array:
        case QJsonValue::Object:
            break;
        }
        fail(u"\"%1\" is not a value"_s.arg(key));
        return std::nullopt;
    }

    // The first of the keys whose member is present, else "".
    QString firstText(const QJsonObject &object, std::initializer_list<QString> keys)
    {
        for (const QString &key : keys) {
            // Presence decides, not content: an empty string under an earlier key ends the search.
            // Keys after the one found are not looked at, so a wrong type there goes unnoticed.
            if (std::optional<QString> found = text(object, key))
                return *found;
        }
        return {};
    }

    // The member as an object: nullopt when absent or null.
    std::optional<QJsonObject> object(const QJsonObject &parent, const QString &key)
    {
        const QJsonValue value = parent.value(key);
        if (value.isObject())
            return value.toObject();
        if (!value.isNull() && !value.isUndefined())
            fail(u"\"%1\" is not an object"_s.arg(key));
        return std::nullopt;
    }

    void fail(const QString &problem)
    {
        // Only the first problem is kept, so the error names the earliest member that failed in
        // reading order.
        if (m_error.isEmpty())
            m_error = problem;
    }
    [[nodiscard]] const QString &error() const { return m_error; }

private:
    static QString numberText(double value)
    {
        // Whole numbers are written as integers, because the general format may turn 1000000 into
        // exponent form. The limit also keeps the cast within the range of qint64. So a house
        // number given as 12 reads "12" and 12.5 reads "12.5".
        if (std::trunc(value) == value && std::abs(value) < 1e15)
            return QString::number(qint64(value));
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    }

    QString m_error;
};

QString structuredAddress(MemberReader &reader, const QJsonObject &address)
{
    const QString street
        = reader.firstText(address, {u"road"_s, u"street"_s, u"pedestrian"_s, u"industrial"_s});
    const QString houseNumber = reader.firstText(address, {u"house_number"_s});
    const QString postcode = reader.firstText(address, {u"postcode"_s});
    const QString town
        = reader.firstText(address, {u"city"_s, u"town"_s, u"village"_s, u"municipality"_s});
    const QString country = reader.firstText(address, {u"country"_s});

    QStringList streetLine{street, houseNumber};
    // Empty parts are removed before joining, so a street without a number, or a number without a
    // street, gets no stray blank.
    streetLine.removeAll(QString());
    QStringList parts;
    if (const QString first = streetLine.join(u' ').trimmed(); !first.isEmpty())
        parts << first;
    // A postcode is used only together with a town and is dropped when it stands alone. Road
    // "Kade", number 12, postcode "3011", city "Rotterdam" and country "Nederland" give "Kade 12,
    // 3011 Rotterdam, Nederland".
    if (!postcode.isEmpty() && !town.isEmpty())
        parts << postcode + u' ' + town;
    else if (!town.isEmpty())
        parts << town;
    if (!country.isEmpty())
        parts << country;
    return parts.join(u", "_s);
}

QString shortenedDisplayName(const QString &displayName)
{
    const QStringList pieces = displayName.split(u',');
    // Five parts or fewer are returned as they came, with their own spacing; only a longer name is
    // trimmed and joined again.
    if (pieces.size() <= 5)
        return displayName;
    QStringList firstFive = pieces.first(5);
    for (QString &piece : firstFive)
        piece = piece.trimmed();
    return firstFive.join(u", "_s);
}

// Names of the fleet's own bases, which say nothing about the place.
bool isJunkName(const QString &name)
{
    // Upper and lower case count alike. "BASE / North" is caught by its prefix, while "Base
    // Logistics" passes: it is not one of the exact names and holds neither a listed prefix nor a
    // listed inner text.
    const QString lower = name.trimmed().toLower();
    static const QStringList exact{u"база"_s, u"base"_s, u"fleet"_s};
    static const QStringList prefixes{u"база /"_s, u"база/"_s, u"base /"_s};
    static const QStringList inner{u"база / fleet"_s, u"base / fleet"_s, u"автопарк"_s};
    const auto startsLower = [&lower](const QString &prefix) { return lower.startsWith(prefix); };
    const auto containsLower = [&lower](const QString &part) { return lower.contains(part); };
    return exact.contains(lower) || std::any_of(prefixes.cbegin(), prefixes.cend(), startsLower)
        || std::any_of(inner.cbegin(), inner.cend(), containsLower);
}

bool isDigitsOnly(const QString &text)
{
    // An empty text also counts as digits only; placeName has already refused it by its length.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

QString placeName(MemberReader &reader, const QJsonObject &root,
                  const std::optional<QJsonObject> &nameDetails,
                  const std::optional<QJsonObject> &address)
{
    // The order of this list is the order of preference. All candidates are read before one is
    // chosen, so an object or a list in a later member makes the answer unusable even when an
    // earlier name would do.
    QList<std::optional<QString>> candidates;
    if (nameDetails) {
        for (const QString &key : {u"name"_s, u"name:en"_s, u"name:nl"_s, u"name:uk"_s})
            candidates << reader.text(*nameDetails, key);
    }
    candidates << reader.text(root, u"name"_s);
    if (address) {
        for (const QString &key : {u"industrial"_s, u"commercial"_s, u"retail"_s, u"warehouse"_s,
                                   u"amenity"_s, u"building"_s, u"office"_s})
            candidates << reader.text(*address, key);
    }
    for (const std::optional<QString> &candidate : std::as_const(candidates)) {
        // An absent member becomes an empty text here and fails the length test like a one-letter
        // name.
        const QString name = candidate.value_or(QString()).trimmed();
        if (name.size() >= 2 && !isJunkName(name) && !isDigitsOnly(name))
            return name;
    }
    return {};
}

} // namespace

std::variant<GeocodeHit, QString> ReverseGeocodeAnswer::read(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    // Valid JSON with an array at the top has no parse error to report, hence the second message.
    if (!document.isObject())
        return parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                            : u"the answer is not an object"_s;
    const QJsonObject root = document.object();

    MemberReader reader;
    const std::optional<QJsonObject> address = reader.object(root, u"address"_s);
    const std::optional<QJsonObject> nameDetails = reader.object(root, u"namedetails"_s);

    GeocodeHit hit;
    if (address)
        hit.displayText = structuredAddress(reader, *address);
    if (hit.displayText.isEmpty()) {
        // The display name is read only when the structured address gave nothing, so its type does
        // not matter otherwise.
        const QString displayName = reader.text(root, u"display_name"_s).value_or(QString());
        if (!displayName.isEmpty())
            hit.displayText = shortenedDisplayName(displayName);
    }
    hit.placeName = placeName(reader, root, nameDetails, address);
    if (!reader.error().isEmpty())
        return reader.error();
    return hit;
}
