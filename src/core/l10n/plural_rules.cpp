/*
 * Chooses the plural category of a count and reads and names the forms stored per category.
 * category() takes the size of the count, looks up the language's rule in a map built on first
 * use, and falls back to the English rule. The rules are plain functions of an unsigned number,
 * and the order of their tests matters where one range overlaps another. categoryNames links the
 * enum to its written names in both directions: formsOf() reads names from JSON, while name() and
 * formKey() write them.
 */
#include "plural_rules.h"

#include <QHash>
#include <QJsonObject>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

using Category = PluralCategory;
using Rule = Category (*)(quint64 n);

// Both ends belong to the range.
constexpr bool within(quint64 value, quint64 low, quint64 high)
{
    return value >= low && value <= high;
}

Category oneForOne(quint64 n)
{
    return n == 1 ? Category::one : Category::other;
}

Category oneForZeroAndOne(quint64 n)
{
    return n <= 1 ? Category::one : Category::other;
}

Category onlyOther(quint64)
{
    return Category::other;
}

// Spanish, Italian and Catalan name whole millions apart ("un millón de").
Category oneWithMillions(quint64 n)
{
    if (n == 1)
        return Category::one;
    // 2000000 is many, while 1500000 is other. Zero also divides evenly, so it is excluded by hand
    // and becomes other.
    return n % 1000000 == 0 && n != 0 ? Category::many : Category::other;
}

// French and Portuguese: as above, with zero counted as one.
Category zeroAndOneWithMillions(quint64 n)
{
    if (n <= 1)
        return Category::one;
    // Zero has already returned above, so the remainder test needs no check for it.
    return n % 1000000 == 0 ? Category::many : Category::other;
}

Category eastSlavic(quint64 n)
{
    // The last digit decides except in the teens: 1, 21 and 101 are one, 11 and 111 are many, 22
    // is few and 12 is many.
    if (n % 10 == 1 && n % 100 != 11)
        return Category::one;
    if (within(n % 10, 2, 4) && !within(n % 100, 12, 14))
        return Category::few;
    return Category::many;
}

Category polish(quint64 n)
{
    // Only the number 1 itself is one here, so 21 is many, unlike in eastSlavic().
    if (n == 1)
        return Category::one;
    if (within(n % 10, 2, 4) && !within(n % 100, 12, 14))
        return Category::few;
    return Category::many;
}

Category czechSlovak(quint64 n)
{
    if (n == 1)
        return Category::one;
    // Compares the whole number and not its last digit, so 3 is few but 23 is other.
    return within(n, 2, 4) ? Category::few : Category::other;
}

// Splits numbers as eastSlavic() does, but the remainder is other: 21 is one, 22 is few, 5 and 11
// are other.
Category croatian(quint64 n)
{
    if (n % 10 == 1 && n % 100 != 11)
        return Category::one;
    if (within(n % 10, 2, 4) && !within(n % 100, 12, 14))
        return Category::few;
    return Category::other;
}

Category slovenian(quint64 n)
{
    // The last two digits decide: 101 is one, 102 is two, 104 is few, and 111 is other.
    switch (n % 100) {
    case 1:
        return Category::one;
    case 2:
        return Category::two;
    case 3:
    case 4:
        return Category::few;
    default:
        return Category::other;
    }
}

Category lithuanian(quint64 n)
{
    // Must come first, because 11 also ends in 1 and 12 would otherwise be few. With it, 21 is
    // one, 22 is few, and 20 is other.
    if (within(n % 100, 11, 19))
        return Category::other;
    if (n % 10 == 1)
        return Category::one;
    return n % 10 == 0 ? Category::other : Category::few;
}

Category latvian(quint64 n)
{
    // Covers far more than the number 0: 10, 11 to 19, 20 and 30 are zero as well. After it 21 is
    // one and 22 is other.
    if (n % 10 == 0 || within(n % 100, 11, 19))
        return Category::zero;
    return n % 10 == 1 ? Category::one : Category::other;
}

Category romanian(quint64 n)
{
    if (n == 1)
        return Category::one;
    // 1 has returned already, so the range starting at 1 only adds numbers such as 101. Thus 0, 2
    // to 19 and 101 to 119 are few, while 20 and 100 are other.
    return n == 0 || within(n % 100, 1, 19) ? Category::few : Category::other;
}

Category irish(quint64 n)
{
    if (n == 1)
        return Category::one;
    if (n == 2)
        return Category::two;
    // Whole numbers are compared from here on, so everything above 10 is other, 13 included.
    if (within(n, 3, 6))
        return Category::few;
    return within(n, 7, 10) ? Category::many : Category::other;
}

Category maltese(quint64 n)
{
    if (n == 1)
        return Category::one;
    if (n == 2)
        return Category::two;
    // 103 is few and 111 is many by their last two digits; 20, 100 and 102 match neither range and
    // are other.
    if (n == 0 || within(n % 100, 3, 10))
        return Category::few;
    return within(n % 100, 11, 19) ? Category::many : Category::other;
}

Category welsh(quint64 n)
{
    // Only these exact numbers have a form of their own; 4, 5 and everything from 7 up are other.
    switch (n) {
    case 0:
        return Category::zero;
    case 1:
        return Category::one;
    case 2:
        return Category::two;
    case 3:
        return Category::few;
    case 6:
        return Category::many;
    default:
        return Category::other;
    }
}

Category arabic(quint64 n)
{
    if (n == 0)
        return Category::zero;
    if (n == 1)
        return Category::one;
    if (n == 2)
        return Category::two;
    if (within(n % 100, 3, 10))
        return Category::few;
    // Only remainders 0, 1 and 2 are left for other, as in 100, 101 and 102.
    return within(n % 100, 11, 99) ? Category::many : Category::other;
}

Category filipino(quint64 n)
{
    const quint64 last = n % 10;
    // The last digit alone decides, so 14 is other just as 4 is, and 0 and 10 are one.
    return last == 4 || last == 6 || last == 9 ? Category::other : Category::one;
}

const QHash<QStringView, Rule> &rules()
{
    // The keys are views of string literals, which live as long as the program; a view of a
    // temporary string would dangle in this static map.
    static const QHash<QStringView, Rule> byLanguage = [] {
        QHash<QStringView, Rule> map;
        const auto add = [&map](std::initializer_list<QStringView> languages, Rule rule) {
            for (const QStringView language : languages)
                map.insert(language, rule);
        };
        add({u"en", u"de", u"nl", u"sv", u"da", u"fi", u"et", u"el", u"hu",
             u"bg", u"tr", u"az", u"ka", u"kk", u"ky", u"uz", u"mn", u"ce",
             u"os", u"eu", u"gl", u"lb", u"ur", u"mr", u"ta", u"te", u"ml"},
            oneForOne);
        add({u"hi", u"bn", u"gu", u"kn", u"pa", u"hy"}, oneForZeroAndOne);
        add({u"tt", u"ba", u"cv", u"tg", u"sah"}, onlyOther);
        add({u"es", u"it", u"ca"}, oneWithMillions);
        add({u"fr", u"pt"}, zeroAndOneWithMillions);
        add({u"uk", u"be"}, eastSlavic);
        add({u"pl"}, polish);
        add({u"cs", u"sk"}, czechSlovak);
        add({u"hr"}, croatian);
        add({u"sl"}, slovenian);
        add({u"lt"}, lithuanian);
        add({u"lv"}, latvian);
        add({u"ro", u"mo"}, romanian);
        add({u"ga"}, irish);
        add({u"mt"}, maltese);
        add({u"cy"}, welsh);
        add({u"ar"}, arabic);
        add({u"fil"}, filipino);
        return map;
    }();
    return byLanguage;
}

constexpr std::array categoryNames{
    std::pair{PluralCategory::zero, u"zero"}, std::pair{PluralCategory::one, u"one"},
    std::pair{PluralCategory::two, u"two"},   std::pair{PluralCategory::few, u"few"},
    std::pair{PluralCategory::many, u"many"}, std::pair{PluralCategory::other, u"other"},
};

std::optional<PluralCategory> categoryNamed(QStringView name)
{
    for (const auto &[category, categoryName] : categoryNames) {
        if (name == categoryName)
            return category;
    }
    return std::nullopt;
}

} // namespace

namespace PluralRules {

PluralCategory category(QStringView language, qint64 count)
{
    // Negating after the conversion to unsigned gives -5 the size 5 and also works for the
    // smallest qint64, whose negation would overflow as a signed value.
    const quint64 size = count < 0 ? 0 - static_cast<quint64>(count) : static_cast<quint64>(count);
    // The code must match a key exactly: "pt" finds its rule, but a code with a region added falls
    // back to oneForOne.
    return rules().value(language, oneForOne)(size);
}

QString name(PluralCategory category)
{
    for (const auto &[candidate, categoryName] : categoryNames) {
        if (candidate == category)
            return QString::fromUtf16(categoryName);
    }
    // Holds while categoryNames lists every category, so a new enumerator needs its name there
    // too.
    Q_UNREACHABLE();
}

QString formKey(const QString &key, PluralCategory category)
{
    return key + QLatin1Char('[') + name(category) + QLatin1Char(']');
}

std::optional<Forms> formsOf(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // An object without members holds no form at all, so it is refused like a value of another
    // type.
    if (object.isEmpty())
        return std::nullopt;
    Forms forms;
    for (auto member = object.constBegin(); member != object.constEnd(); ++member) {
        const std::optional<PluralCategory> category = categoryNamed(member.key());
        if (!category || !member.value().isString())
            return std::nullopt;
        forms.append({*category, member.value().toString()});
    }
    // JSON members arrive sorted by name, with few before one; sorting the pairs puts them in the
    // enum's order, zero to other.
    std::sort(forms.begin(), forms.end());
    return forms;
}

} // namespace PluralRules
