/*
 * Turns a place kind into its stored code, emoji and label, and reads a stored code back into a
 * kind. One table indexed by the enumerator's value feeds the lookups in both directions, so its
 * rows must stay in step with LocationType. encode() and fromCode() are a pair for the kind only:
 * the free text after "other:" is written by the first and not returned by the second.
 */
#include "location_type.h"

#include "core/l10n/s.h"

#include <QStringView>

#include <array>

using namespace Qt::StringLiterals;

namespace LocationTypes {

namespace {

struct Kind
{
    QStringView code;
    QStringView emoji;
    QStringView label;
};

// In the order of LocationType.
constexpr std::array<Kind, 7> locationKinds{{
    {u"terminal", u"🏭", u"Термінал"},
    {u"parking", u"🅿️", u"Паркінг"},
    {u"fuel", u"⛽", u"Заправка"},
    {u"car_wash", u"🧼", u"Мийка"},
    {u"rest", u"☕", u"Відпочинок"},
    {u"warehouse", u"📦", u"Склад"},
    {u"other", u"📍", u"Інше"},
}};

// The index is checked: a value cast from outside the enumeration makes at() throw
// std::out_of_range instead of reading past the table.
const Kind &kindOf(LocationType type)
{
    return locationKinds.at(std::size_t(type));
}

} // namespace

QString code(LocationType type)
{
    return kindOf(type).code.toString();
}

QString emoji(LocationType type)
{
    return kindOf(type).emoji.toString();
}

QString label(LocationType type)
{
    return kindOf(type).label.toString();
}

QString display(LocationType type)
{
    return emoji(type) + u' ' + S::u(label(type));
}

QString displayWithDetail(LocationType type, const QString &customText)
{
    const QString detail = customText.trimmed();
    // Text given with another kind is ignored, and blank text falls back to the plain label.
    if (type == LocationType::other && !detail.isEmpty())
        return emoji(LocationType::other) + u' ' + detail;
    return display(type);
}

QString encode(LocationType type, const QString &customText)
{
    const QString detail = customText.trimmed();
    if (type != LocationType::other || detail.isEmpty())
        return code(type);
    return u"other:"_s + detail;
}

LocationType fromCode(const QString &code)
{
    // Lower-casing costs nothing here, since only the kind is returned: " Parking " reads as
    // `parking`.
    const QString text = code.trimmed().toLower();
    // The colon is part of the prefix: "other:depot" is `other`, while "others" matches nothing
    // and ends as `terminal`.
    if (text.startsWith(u"other:") || text == u"other" || text == u"інше" || text == u"свій")
        return LocationType::other;
    for (std::size_t index = 0; index < locationKinds.size(); ++index) {
        // The row number is the enumerator: "fuel" is found at index 2, which is
        // LocationType::fuel.
        if (text == locationKinds[index].code)
            return LocationType(index);
    }
    if (text == u"gas" || text == u"gas_station" || text == u"заправка")
        return LocationType::fuel;
    if (text == u"carwash" || text == u"wash")
        return LocationType::carWash;
    return LocationType::terminal;
}

} // namespace LocationTypes
