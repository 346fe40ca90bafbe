/*
 * Finds texts in a recognised line that may be a truck, chassis, container or seal number and
 * scores them. The patterns of a kind run over the line, their matches lose their separators, and
 * evaluate turns a match into the value it stands for and asks the field rules for a score. When
 * no match is accepted, whole words of the line are tried instead, except for seals. The reader
 * remembers matches per text and evaluations per kind, so asking about the same line again, even
 * for another kind, reuses earlier work. The compiled patterns are shared by all readers.
 */
#include "cargo_candidate_reader.h"

#include "cargo_field_rules.h"
#include "container_number_rules.h"
#include "plate_rules.h"
#include "recognition_text.h"
#include "run_pattern.h"

#include <algorithm>

namespace {

// A candidate pattern and what a text must hold for it to match at all: the patterns run on
// every recognised line, and most lines can be passed over without trying them.
struct CandidatePattern
{
    // A pattern may be marked with a need only if no text lacking it can match. Too strict a mark
    // loses matches silently, while "nothing" merely costs a search.
    enum class Needs { letterAndDigit, digit, nothing };

    QString text;
    RunPattern expression;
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

// The candidate patterns of each kind, tried in this order. Truck and chassis share seven
// patterns; each distinct pattern is kept once, so that a reader finds its matches in a text
// once for both kinds.
class CargoCandidateReaderPatterns
{
public:
    CargoCandidateReaderPatterns()
    {
        // The order matters beyond speed: candidates are collected pattern by pattern, and of
        // equal scores the first one wins.
        define(CargoFieldKind::truck,
               {
                   {u"[A-Z]{2}[\\s\\-]?[0-9]{4}[\\s\\-]?[A-Z]{2}", Needs::letterAndDigit},
                   {u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}", Needs::letterAndDigit},
                   {u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d{1,2}", Needs::letterAndDigit},
                   {u"[A-Z]{1,3}[\\s\\-]?[A-Z]{1,2}[\\s\\-]?\\d{1,4}[A-Z]?", Needs::letterAndDigit},
                   {u"[A-Z]{2,3}[\\s\\-]?\\d{3,5}[A-Z]?", Needs::letterAndDigit},
                   {u"[A-Z]{2}[\\s\\-]?\\d{3}[\\s\\-]?[A-Z]{2}", Needs::letterAndDigit},
                   {u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d", Needs::letterAndDigit},
                   {u"\\d[\\s\\-]?[A-Z]{3}[\\s\\-]?\\d{3}", Needs::letterAndDigit},
                   {u"[A-Z]{1,4}[\\s\\-]?\\d{1,5}[\\s\\-]?[A-Z]{0,4}", Needs::letterAndDigit},
                   {u"[A-Z0-9]{5,10}", Needs::nothing},
               });
        define(CargoFieldKind::chassis,
               {
                   {u"[A-Z]{2}[\\s\\-]?[0-9]{4}[\\s\\-]?[A-Z]{2}", Needs::letterAndDigit},
                   {u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d", Needs::letterAndDigit},
                   {u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}", Needs::letterAndDigit},
                   {u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d{1,2}", Needs::letterAndDigit},
                   {u"[A-Z]{2}[\\s\\-]?\\d{2}[\\s\\-]?[A-Z]{2}", Needs::letterAndDigit},
                   {u"[A-Z]{2}[\\s\\-]?\\d{3}[\\s\\-]?[A-Z]{2}", Needs::letterAndDigit},
                   {u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}", Needs::letterAndDigit},
                   {u"[A-Z][\\s\\-]?\\d{2,3}[\\s\\-]?[A-Z]{2,3}", Needs::letterAndDigit},
                   {u"[A-Z]{1,3}[\\s\\-]?[A-Z]{1,2}[\\s\\-]?\\d{1,4}[A-Z]?", Needs::letterAndDigit},
                   {u"[A-Z]{2,3}[\\s\\-]?\\d{3,5}[A-Z]?", Needs::letterAndDigit},
                   {u"[A-Z]{1,3}\\d{2,3}[A-Z]{1,3}", Needs::letterAndDigit},
                   {u"[A-Z]\\d{2,3}[A-Z]{2,3}", Needs::letterAndDigit},
                   {u"[A-HJ-NPR-Z0-9]{11,17}", Needs::nothing},
                   {u"CH[\\s\\-]?[0-9]{6,10}", Needs::letterAndDigit},
               });
        define(CargoFieldKind::container,
               {
                   {u"[A-Z]{4}[\\s\\-]?[0-9]{6,7}", Needs::letterAndDigit},
                   {u"[A-Z]{3}[UJZ][\\s\\-]?[0-9]{6}[\\s\\-]?[0-9]", Needs::letterAndDigit},
               });
        define(CargoFieldKind::seal,
               {
                   {u"[A-Z0-9][A-Z0-9\\-]{3,18}", Needs::nothing},
                   {u"[A-Z0-9]{4,16}", Needs::nothing},
                   {u"\\d{4,16}", Needs::digit},
               });
    }

    // The patterns of the kind, as indexes into all distinct ones.
    [[nodiscard]] const QList<qsizetype> &of(CargoFieldKind kind) const
    {
        // The kind serves directly as an index here and in the reader's evaluation cache, so its
        // values must stay within 0 to 3; at() throws for a larger one.
        return m_ofKind.at(std::size_t(kind));
    }
    [[nodiscard]] const CandidatePattern &at(qsizetype index) const { return m_distinct.at(index); }
    [[nodiscard]] qsizetype count() const { return m_distinct.size(); }

    const RunPattern tokenSeparators{u"[^A-Z0-9]+"};

private:
    void define(CargoFieldKind kind, std::initializer_list<std::pair<QStringView, Needs>> patterns)
    {
        for (const auto &[text, needs] : patterns) {
            const auto isSame = [expression = text](const CandidatePattern &pattern) {
                return pattern.text == expression;
            };
            // An unknown pattern gives an index equal to the size, which is just where the append
            // below puts it. For a known one the need given first stays in force, so a pattern
            // shared by two kinds must state the same need in both.
            const qsizetype index = std::find_if(m_distinct.cbegin(), m_distinct.cend(), isSame)
                - m_distinct.cbegin();
            if (index == m_distinct.size())
                m_distinct.append({text.toString(), RunPattern(text), needs});
            // A pattern listed twice for one kind has its index stored twice, so its matches are
            // offered twice although they are searched for once.
            m_ofKind.at(std::size_t(kind)).append(index);
        }
    }

    QList<CandidatePattern> m_distinct;
    std::array<QList<qsizetype>, 4> m_ofKind;
};

const CargoCandidateReaderPatterns &cargoCandidateReaderPatterns()
{
    // Built on the first call and kept until the program ends, so the patterns are compiled once.
    static const CargoCandidateReaderPatterns compiled;
    return compiled;
}

// A match without whitespace and the separators "-", ".", "_", "/" and "\\".
QString withoutSeparators(QStringView match)
{
    // Written into one buffer of the match's length, then cut to what was kept.
    QString cleaned(match.size(), Qt::Uninitialized);
    QChar *const begin = cleaned.data();
    QChar *end = begin;
    for (const QChar c : match) {
        if (!RecognitionText::isWhitespace(c) && c != u'-' && c != u'.' && c != u'_' && c != u'/'
            && c != u'\\') {
            *end++ = c;
        }
    }
    cleaned.truncate(end - begin);
    return cleaned;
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
        // Tested before the plate rules get to see the match, so that a container number in the
        // same picture is not offered as a chassis.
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
        // The length is checked on the compacted text, not on what the pattern matched: "A-1-2"
        // fits the first seal pattern with five characters, but only "A12" is left of it and it is
        // refused.
        value.value = RecognitionText::compact(match);
        if (value.value.size() < 4 || value.value.size() > 16)
            return std::nullopt;
        value.reformatted = value.value != match;
        break;
    }
    // The rules called above may leave nothing of a match, and an empty value must not reach the
    // scoring.
    if (value.value.isEmpty())
        return std::nullopt;
    return value;
}

// The candidate of the highest score, the first of equal scores; null for none.
const CargoCandidateReader::Candidate *
highest(const QList<CargoCandidateReader::Candidate> &candidates)
{
    // max_element returns the first of equal elements, which makes the order of the patterns the
    // tie-breaker. The pointer returned points into the caller's list and is good only as long as
    // that list is unchanged.
    const auto best
        = std::max_element(candidates.begin(), candidates.end(),
                           [](const auto &a, const auto &b) { return a.score < b.score; });
    return best == candidates.end() ? nullptr : &*best;
}

// Whether the value holds a number already taken by another field as a part of itself.
bool containsUsedPart(const QString &value, const QStringList &usedNumbers)
{
    // With "1234" in use, "AB1234" is refused but "1234" itself is not, since an equal value is no
    // mere part. The used numbers must not include an empty text: every other value contains it
    // and would be refused.
    return std::any_of(usedNumbers.begin(), usedNumbers.end(), [&value](const QString &part) {
        return value != part && value.contains(part);
    });
}

// Every match of the pattern, without separators.
QStringList cleanedMatches(const RunPattern &pattern, QStringView text)
{
    QStringList found;
    pattern.forEachMatch(text, [&found](QStringView match) {
        if (QString cleaned = withoutSeparators(match); !cleaned.isEmpty())
            found.append(std::move(cleaned));
    });
    return found;
}

} // namespace

QList<CargoCandidateReader::Candidate>
CargoCandidateReader::candidates(const QString &normalizedText, CargoFieldKind kind,
                                 const QStringList &usedNumbers)
{
    QList<Candidate> found;
    if (normalizedText.isEmpty())
        return found;
    for (const QStringList *matches : matchesByPattern(normalizedText, kind)) {
        for (const QString &match : *matches) {
            // The reference points into the evaluation cache, where the next call may insert and
            // move entries, so the candidate is copied out before the loop goes on.
            const std::optional<Candidate> &candidate = evaluate(match, kind);
            if (!candidate
                || (kind != CargoFieldKind::container
                    && containsUsedPart(candidate->value, usedNumbers))) {
                continue;
            }
            // The same value found through several patterns is added each time; the list is not
            // freed of duplicates.
            found.append(*candidate);
        }
    }
    // Words are tried only when not a single match was accepted, so a weak match still keeps the
    // fallback from running.
    if (found.isEmpty()) {
        if (std::optional<Candidate> token = fallbackToken(normalizedText, kind))
            found.append(*token);
    }
    return found;
}

QStringList CargoCandidateReader::matchAll(const QString &normalizedText, CargoFieldKind kind)
{
    QStringList found;
    // These are the matches before any evaluation, including those that candidates would refuse.
    for (const QStringList *matches : matchesByPattern(normalizedText, kind))
        found += *matches;
    return found;
}

CargoCandidateReader::MatchLists
CargoCandidateReader::matchesByPattern(const QString &normalizedText, CargoFieldKind kind)
{
    const CargoCandidateReaderPatterns &all = cargoCandidateReaderPatterns();
    // Looking the text up creates its entry on first use, and an empty pattern list marks it as
    // new. The list gets its full size at once and is not resized later, because the pointers
    // returned below point at its elements.
    TextMatches &known = m_matches[normalizedText];
    if (known.byPattern.isEmpty()) {
        known.byPattern.resize(all.count());
        known.hasLetter = RecognitionText::hasAsciiUpper(normalizedText);
        known.hasDigit = RecognitionText::hasAsciiDigit(normalizedText);
    }
    MatchLists lists;
    for (const qsizetype index : all.of(kind)) {
        const CandidatePattern &pattern = all.at(index);
        // "SCANIA" has letters but no digit, so of the truck patterns only the one for 5 to 10
        // letters or digits is run on it.
        if (!pattern.mayMatch(known.hasLetter, known.hasDigit))
            continue;
        // No value means the pattern has not been run on this text yet, an empty list that it ran
        // and found nothing. Keeping the two apart saves running a fruitless pattern again.
        std::optional<QStringList> &matches = known.byPattern[index];
        if (!matches)
            matches = cleanedMatches(pattern.expression, normalizedText);
        lists.append(&*matches);
    }
    return lists;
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
    // Each kind has its own cache, as the same match can give a different value and score for a
    // truck than for a seal.
    QHash<QString, std::optional<Candidate>> &evaluated = m_evaluated.at(std::size_t(kind));
    if (const auto known = evaluated.constFind(match); known != evaluated.cend())
        return *known;
    std::optional<Candidate> candidate;
    // The score is asked for the cleaned value, not for the match. A refusal at either step leaves
    // the candidate empty and is remembered too, so a refused match is not worked through again.
    if (const std::optional<CargoOcrResult> value = cleaned(match, kind)) {
        if (const std::optional<int> score = CargoFieldRules::acceptedScore(value->value, kind))
            candidate = Candidate{value->value, *score, value->reformatted};
    }
    return *evaluated.insert(match, candidate);
}

std::optional<CargoCandidateReader::Candidate>
CargoCandidateReader::fallbackToken(const QString &normalizedText, CargoFieldKind kind)
{
    // A seal needs no such search: a word of four or more letters and digits already holds a match
    // of one of its patterns.
    if (kind == CargoFieldKind::seal)
        return std::nullopt;
    QList<Candidate> words;
    for (const QStringView word :
         cargoCandidateReaderPatterns().tokenSeparators.split(normalizedText)) {
        if (word.size() < 4)
            continue;
        const std::optional<Candidate> &candidate = evaluate(word.toString(), kind);
        // Stricter than for pattern matches, which need only be accepted: a bare word must also
        // score above zero.
        if (candidate && candidate->score > 0)
            words.append(*candidate);
    }
    const Candidate *best = highest(words);
    if (!best)
        return std::nullopt;
    // Returned as a copy, since the pointer leads into the local list of words.
    return *best;
}
