#include "cargo_candidate_reader.h"

#include "cargo_field_rules.h"
#include "container_number_rules.h"
#include "plate_rules.h"
#include "recognition_text.h"

#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A candidate pattern and what a text must hold for it to match at all: the patterns run on
// every recognised line, and most lines can be passed over without asking the engine.
struct CandidatePattern
{
    enum class Needs { letterAndDigit, digit, nothing };

    QRegularExpression expression;
    Needs needs;

    [[nodiscard]] bool mayMatch(bool hasLetter, bool hasDigit) const
    {
        switch (needs) {
        case Needs::letterAndDigit:
            return hasLetter && hasDigit;
        case Needs::digit:
            return hasDigit;
        case Needs::nothing:
            break;
        }
        return true;
    }
};

using Needs = CandidatePattern::Needs;

QList<CandidatePattern> compileAll(std::initializer_list<std::pair<QString, Needs>> patterns)
{
    QList<CandidatePattern> compiled;
    for (const auto &[pattern, needs] : patterns)
        compiled.append({RecognitionText::compile(pattern, Qt::CaseSensitive), needs});
    return compiled;
}

// The candidate patterns of each kind, tried in this order.
struct Patterns
{
    QList<CandidatePattern> truck = compileAll({
        {u"[A-Z]{2}[\\s\\-]?[0-9]{4}[\\s\\-]?[A-Z]{2}"_s, Needs::letterAndDigit},
        {u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}"_s, Needs::letterAndDigit},
        {u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d{1,2}"_s, Needs::letterAndDigit},
        {u"[A-Z]{1,3}[\\s\\-]?[A-Z]{1,2}[\\s\\-]?\\d{1,4}[A-Z]?"_s, Needs::letterAndDigit},
        {u"[A-Z]{2,3}[\\s\\-]?\\d{3,5}[A-Z]?"_s, Needs::letterAndDigit},
        {u"[A-Z]{2}[\\s\\-]?\\d{3}[\\s\\-]?[A-Z]{2}"_s, Needs::letterAndDigit},
        {u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d"_s, Needs::letterAndDigit},
        {u"\\d[\\s\\-]?[A-Z]{3}[\\s\\-]?\\d{3}"_s, Needs::letterAndDigit},
        {u"[A-Z]{1,4}[\\s\\-]?\\d{1,5}[\\s\\-]?[A-Z]{0,4}"_s, Needs::letterAndDigit},
        {u"[A-Z0-9]{5,10}"_s, Needs::nothing},
    });
    QList<CandidatePattern> chassis = compileAll({
        {u"[A-Z]{2}[\\s\\-]?[0-9]{4}[\\s\\-]?[A-Z]{2}"_s, Needs::letterAndDigit},
        {u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d"_s, Needs::letterAndDigit},
        {u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}"_s, Needs::letterAndDigit},
        {u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d{1,2}"_s, Needs::letterAndDigit},
        {u"[A-Z]{2}[\\s\\-]?\\d{2}[\\s\\-]?[A-Z]{2}"_s, Needs::letterAndDigit},
        {u"[A-Z]{2}[\\s\\-]?\\d{3}[\\s\\-]?[A-Z]{2}"_s, Needs::letterAndDigit},
        {u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}"_s, Needs::letterAndDigit},
        {u"[A-Z][\\s\\-]?\\d{2,3}[\\s\\-]?[A-Z]{2,3}"_s, Needs::letterAndDigit},
        {u"[A-Z]{1,3}[\\s\\-]?[A-Z]{1,2}[\\s\\-]?\\d{1,4}[A-Z]?"_s, Needs::letterAndDigit},
        {u"[A-Z]{2,3}[\\s\\-]?\\d{3,5}[A-Z]?"_s, Needs::letterAndDigit},
        {u"[A-Z]{1,3}\\d{2,3}[A-Z]{1,3}"_s, Needs::letterAndDigit},
        {u"[A-Z]\\d{2,3}[A-Z]{2,3}"_s, Needs::letterAndDigit},
        {u"[A-HJ-NPR-Z0-9]{11,17}"_s, Needs::nothing},
        {u"CH[\\s\\-]?[0-9]{6,10}"_s, Needs::letterAndDigit},
    });
    QList<CandidatePattern> container = compileAll({
        {u"[A-Z]{4}[\\s\\-]?[0-9]{6,7}"_s, Needs::letterAndDigit},
        {u"[A-Z]{3}[UJZ][\\s\\-]?[0-9]{6}[\\s\\-]?[0-9]"_s, Needs::letterAndDigit},
    });
    QList<CandidatePattern> seal = compileAll({
        {u"[A-Z0-9][A-Z0-9\\-]{3,18}"_s, Needs::nothing},
        {u"[A-Z0-9]{4,16}"_s, Needs::nothing},
        {u"\\d{4,16}"_s, Needs::digit},
    });
    QRegularExpression tokenSeparators
        = RecognitionText::compile(u"[^A-Z0-9]+"_s, Qt::CaseSensitive);

    [[nodiscard]] const QList<CandidatePattern> &of(CargoFieldKind kind) const
    {
        switch (kind) {
        case CargoFieldKind::truck:
            return truck;
        case CargoFieldKind::chassis:
            return chassis;
        case CargoFieldKind::container:
            return container;
        case CargoFieldKind::seal:
            break;
        }
        return seal;
    }
};

const Patterns &patterns()
{
    static const Patterns compiled;
    return compiled;
}

// A match without whitespace and the separators "-", ".", "_", "/" and "\\".
QString withoutSeparators(QStringView match)
{
    QString cleaned;
    cleaned.reserve(match.size());
    for (const QChar c : match) {
        if (!RecognitionText::isWhitespace(c) && c != u'-' && c != u'.' && c != u'_' && c != u'/'
            && c != u'\\') {
            cleaned.append(c);
        }
    }
    return cleaned;
}

// Every match of the patterns, in pattern order, without separators.
QStringList matchAll(const QString &text, const QList<CandidatePattern> &patterns)
{
    const bool hasLetter = RecognitionText::hasAsciiUpper(text);
    const bool hasDigit = RecognitionText::hasAsciiDigit(text);
    QStringList found;
    for (const CandidatePattern &pattern : patterns) {
        if (!pattern.mayMatch(hasLetter, hasDigit))
            continue;
        QRegularExpressionMatchIterator it = pattern.expression.globalMatch(text);
        while (it.hasNext()) {
            const QString cleaned = withoutSeparators(it.next().capturedView());
            if (!cleaned.isEmpty())
                found.append(cleaned);
        }
    }
    return found;
}

// A plate's written form when it has one, else its compact text without country prefixes.
CargoOcrResult plateValue(const QString &match)
{
    const QString rest = PlateRules::stripTruckCountryPrefix(match);
    if (std::optional<QString> plate = PlateRules::formatTruckPlate(rest))
        return {*plate, true};
    return {rest, false};
}

// The value a match stands for as the kind: a plate in its written form, a container number
// sanitised, a seal of 4 to 16 letters and digits; nothing when it cannot be one.
std::optional<CargoOcrResult> cleaned(const QString &match, CargoFieldKind kind)
{
    CargoOcrResult value;
    switch (kind) {
    case CargoFieldKind::truck:
        value = plateValue(match);
        break;
    case CargoFieldKind::chassis:
        if (ContainerNumberRules::looksLikeContainer(match))
            return std::nullopt;
        value = plateValue(match);
        // A long number is read as a vehicle identification number, which has no I, O or Q.
        if (!value.reformatted && value.value.size() > 10)
            value.value.remove(u'I').remove(u'O').remove(u'Q');
        break;
    case CargoFieldKind::container:
        value = {ContainerNumberRules::sanitizeContainer(match), false};
        break;
    case CargoFieldKind::seal:
        value.value = RecognitionText::compact(match);
        if (value.value.size() < 4 || value.value.size() > 16)
            return std::nullopt;
        value.reformatted = value.value != match;
        break;
    }
    if (value.value.isEmpty())
        return std::nullopt;
    return value;
}

// The candidate of the highest score, the first of equal scores; null for none.
const CargoCandidateReader::Candidate *
highest(const QList<CargoCandidateReader::Candidate> &candidates)
{
    const auto best
        = std::max_element(candidates.begin(), candidates.end(),
                           [](const auto &a, const auto &b) { return a.score < b.score; });
    return best == candidates.end() ? nullptr : &*best;
}

// Whether the value holds a number already taken by another field as a part of itself.
bool containsUsedPart(const QString &value, const QSet<QString> &used)
{
    return std::any_of(used.begin(), used.end(), [&value](const QString &part) {
        return value != part && value.contains(part);
    });
}

} // namespace

QList<CargoCandidateReader::Candidate>
CargoCandidateReader::candidates(const QString &normalizedText, CargoFieldKind kind,
                                 const QSet<QString> &used)
{
    QList<Candidate> found;
    if (normalizedText.isEmpty())
        return found;
    for (const QString &match : matchAll(normalizedText, patterns().of(kind))) {
        const std::optional<Candidate> &candidate = evaluate(match, kind);
        if (!candidate)
            continue;
        if (kind != CargoFieldKind::container && containsUsedPart(candidate->value, used))
            continue;
        found.append(*candidate);
    }
    if (found.isEmpty()) {
        if (std::optional<Candidate> token = fallbackToken(normalizedText, kind))
            found.append(*token);
    }
    return found;
}

std::optional<CargoOcrResult> CargoCandidateReader::best(const QList<Candidate> &candidates)
{
    const Candidate *best = highest(candidates);
    if (!best)
        return std::nullopt;
    return CargoOcrResult{best->value, best->reformatted};
}

const std::optional<CargoCandidateReader::Candidate> &
CargoCandidateReader::evaluate(const QString &match, CargoFieldKind kind)
{
    QHash<QString, std::optional<Candidate>> &evaluated = m_evaluated.at(std::size_t(kind));
    if (const auto known = evaluated.constFind(match); known != evaluated.cend())
        return *known;
    std::optional<Candidate> candidate;
    if (const std::optional<CargoOcrResult> value = cleaned(match, kind)) {
        if (const std::optional<int> score = CargoFieldRules::acceptedScore(value->value, kind))
            candidate = Candidate{value->value, *score, value->reformatted};
    }
    return *evaluated.insert(match, candidate);
}

std::optional<CargoCandidateReader::Candidate>
CargoCandidateReader::fallbackToken(const QString &normalizedText, CargoFieldKind kind)
{
    if (kind == CargoFieldKind::seal)
        return std::nullopt;
    QList<Candidate> words;
    for (const QString &word : normalizedText.split(patterns().tokenSeparators)) {
        if (word.size() < 4)
            continue;
        const std::optional<Candidate> &candidate = evaluate(word, kind);
        if (candidate && candidate->score > 0)
            words.append(*candidate);
    }
    const Candidate *best = highest(words);
    if (!best)
        return std::nullopt;
    return *best;
}
