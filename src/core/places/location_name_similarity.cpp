/*
 * Scores two names in falling order of evidence: the guards, then equality, prefix and containment
 * of the normalized keys, and last the words the two names share. The first step that applies
 * decides, so the order of the tests in score is part of the result. The guards build on two
 * readings of a name, as a numbered unit (yardUnit) and as a function word (functionTag). Nothing
 * is kept between calls but the compiled patterns.
 */
#include "location_name_similarity.h"

#include "core/models/places/location_keys.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr double prefixScoreFloor = 0.75;
constexpr double prefixScoreCeiling = 0.98;
constexpr double containmentScore = 0.85;
constexpr qsizetype containmentMinLength = 5;
constexpr qsizetype tokenMinLength = 2;
constexpr qsizetype strongTokenMinLength = 4;
constexpr double strongOverlapMinJaccard = 0.4;

// Words that say what kind of place a name is, not which one.
const std::array<QStringView, 12> stopWords{
    u"nl",        u"bv",    u"the",   u"de",   u"van",  u"terminal",
    u"terminals", u"depot", u"haven", u"port", u"bvba", u"nv",
};

// A family of letters and a unit number, on a key (which holds no blanks).
struct YardUnit
{
    QString family;
    QString number;
};

[[nodiscard]] std::optional<YardUnit> yardUnit(QStringView name)
{
    // Anchored at both ends, so "ect2" is a unit but "ect2a" and "2ect" are not. The number stays
    // text and is compared as text.
    static const QRegularExpression unit(u"^([a-z\u0400-\u04FF]+)\\s*(\\d+)$"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = unit.match(LocationKeys::normalizeLocationKey(name));
    if (!match.hasMatch())
        return std::nullopt;
    return YardUnit{match.captured(1), match.captured(2)};
}

[[nodiscard]] QSet<QString> tokens(QStringView name)
{
    QSet<QString> words;
    // The location key is the name in lower case with every run of other characters turned
    // into one "-": its parts are the name's words.
    const QStringList parts = LocationKeys::slug(name).split(u'-', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const bool stopWord
            = std::find(stopWords.begin(), stopWords.end(), part) != stopWords.end();
        // A one-character word, such as the "2" of a unit, is dropped along with the stop words,
        // so a name made only of these has no words and an overlap of 0.
        if (part.size() >= tokenMinLength && !stopWord)
            words.insert(part);
    }
    return words;
}

[[nodiscard]] QString canonicalTag(const QString &word)
{
    // Exit must be tested before entry: "gate out" also starts with "gate", and "виїзд" also
    // contains "їзд", so the next test would call both an entry.
    if (word.contains(u"out") || word == u"exit" || word == u"виїзд")
        return u"exit"_s;
    if (word.startsWith(u"gate") || word == u"entry" || word.contains(u"їзд"))
        return u"entry"_s;
    if (word == u"parking" || word == u"паркінг")
        return u"parking"_s;
    if (word == u"office" || word == u"офіс")
        return u"office"_s;
    if (word == u"dock" || word == u"док")
        return u"dock"_s;
    if (word == u"queue" || word == u"черга")
        return u"queue"_s;
    if (word == u"inspection" || word == u"інспекція")
        return u"inspection"_s;
    // Only "склад" and "warehouse" are left here. A new word in functionTag's pattern needs its
    // own test above, or it is reported as a warehouse.
    return u"warehouse"_s;
}

[[nodiscard]] double wordOverlapScore(QStringView a, QStringView b)
{
    const QSet<QString> wordsA = tokens(a);
    const QSet<QString> wordsB = tokens(b);
    // Also keeps the division below from being 0 by 0 when neither name has words.
    if (wordsA.isEmpty() || wordsB.isEmpty())
        return 0;
    // Both operations change the set they are called on, so each works on a copy.
    const QSet<QString> common = QSet<QString>(wordsA).intersect(wordsB);
    const QSet<QString> all = QSet<QString>(wordsA).unite(wordsB);
    const double jaccard = double(common.size()) / double(all.size());
    const bool strongWord = std::any_of(common.cbegin(), common.cend(), [](const QString &word) {
        return word.size() >= strongTokenMinLength;
    });
    // Two shared words of three in all, one of them long enough, give 0.7 + 0.25 * 0.67 = 0.87;
    // one shared of three gives 0.33, below the limit, and so 0.6 * 0.33 = 0.2. This branch yields
    // 0.8 to 0.95, the weak one at most 0.6.
    if (strongWord && jaccard >= strongOverlapMinJaccard)
        return 0.7 + 0.25 * jaccard;
    return 0.6 * jaccard;
}

} // namespace

double LocationNameSimilarity::score(QStringView a, QStringView b)
{
    // Must come before the key tests: "ect1" is a prefix of "ect12" and would otherwise score 4 /
    // 5 = 0.8.
    if (refuseMerge(a, b))
        return 0;
    const QString keyA = LocationKeys::normalizeLocationKey(a);
    const QString keyB = LocationKeys::normalizeLocationKey(b);
    if (keyA.isEmpty() || keyB.isEmpty())
        return 0;
    if (keyA == keyB)
        return 1.0;
    const QString &shorter = keyA.size() <= keyB.size() ? keyA : keyB;
    const QString &longer = keyA.size() <= keyB.size() ? keyB : keyA;
    if (longer.startsWith(shorter)) {
        const double ratio = double(shorter.size()) / double(longer.size());
        // Keys of 5 and 9 characters have a ratio of 0.56, which is raised to 0.75. The ceiling
        // keeps a prefix below the 1.0 of equal keys, however long the keys are.
        return std::clamp(ratio, prefixScoreFloor, prefixScoreCeiling);
    }
    // A shorter key is left to the word overlap, since a few letters easily occur inside an
    // unrelated name.
    if (shorter.size() >= containmentMinLength && longer.contains(shorter))
        return containmentScore;
    return wordOverlapScore(a, b);
}

bool LocationNameSimilarity::refuseMerge(QStringView a, QStringView b)
{
    return distinctNumberedYardUnits(a, b) || hasConflictingFunctionTags(a, b);
}

bool LocationNameSimilarity::distinctNumberedYardUnits(QStringView a, QStringView b)
{
    const std::optional<YardUnit> unitA = yardUnit(a);
    const std::optional<YardUnit> unitB = yardUnit(b);
    return unitA && unitB && unitA->family == unitB->family && unitA->number != unitB->number;
}

bool LocationNameSimilarity::hasConflictingFunctionTags(QStringView a, QStringView b)
{
    const std::optional<QString> tagA = functionTag(a);
    const std::optional<QString> tagB = functionTag(b);
    return tagA && tagB && *tagA != *tagB;
}

std::optional<QString> LocationNameSimilarity::functionTag(QStringView name)
{
    // The word must stand between separators or the ends of the name, and a digit may also follow
    // it: "gate3" carries a function, "gateway" does not. With several function words the leftmost
    // one decides.
    static const QRegularExpression tag(
        u"(^|[\\s\\-_/·•])(office|офіс|parking|паркінг|dock|док|queue|черга|entry|exit|в.?їзд|"
        "виїзд|gate\\s*(in|out)?|inspection|інспекція|склад|warehouse)($|[\\s\\-_/·•\\d])"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString text = name.trimmed().toString().toLower();
    const QRegularExpressionMatch match = tag.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return canonicalTag(match.captured(2).simplified());
}

QSet<QString> LocationNameSimilarity::yardUnitIds(QStringView name)
{
    if (!isNumberedYardUnit(name))
        return {};
    return {LocationKeys::normalizeLocationKey(name)};
}

bool LocationNameSimilarity::isNumberedYardUnit(QStringView name)
{
    return yardUnit(name).has_value();
}
