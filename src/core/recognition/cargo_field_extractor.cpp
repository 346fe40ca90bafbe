#include "cargo_field_extractor.h"

#include "board_number_finder.h"
#include "cargo_field_rules.h"
#include "cargo_noise_rules.h"
#include "container_number_rules.h"
#include "plate_rules.h"
#include "recognition_text.h"
#include "vertical_container_reader.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

QRegularExpression compile(const QString &pattern)
{
    return RecognitionText::compile(pattern, Qt::CaseSensitive);
}

QList<QRegularExpression> compileAll(std::initializer_list<QString> patterns)
{
    QList<QRegularExpression> compiled;
    for (const QString &pattern : patterns)
        compiled.append(compile(pattern));
    return compiled;
}

struct Patterns
{
    QList<QRegularExpression> truck = compileAll({
        u"[A-Z]{2}[\\s\\-]?[0-9]{4}[\\s\\-]?[A-Z]{2}"_s,
        u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}"_s,
        u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d{1,2}"_s,
        u"[A-Z]{1,3}[\\s\\-]?[A-Z]{1,2}[\\s\\-]?\\d{1,4}[A-Z]?"_s,
        u"[A-Z]{2,3}[\\s\\-]?\\d{3,5}[A-Z]?"_s,
        u"[A-Z]{2}[\\s\\-]?\\d{3}[\\s\\-]?[A-Z]{2}"_s,
        u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d"_s,
        u"\\d[\\s\\-]?[A-Z]{3}[\\s\\-]?\\d{3}"_s,
        u"[A-Z]{1,4}[\\s\\-]?\\d{1,5}[\\s\\-]?[A-Z]{0,4}"_s,
        u"[A-Z0-9]{5,10}"_s,
    });
    QList<QRegularExpression> chassis = compileAll({
        u"[A-Z]{2}[\\s\\-]?[0-9]{4}[\\s\\-]?[A-Z]{2}"_s,
        u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d"_s,
        u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}"_s,
        u"\\d{1,2}[\\s\\-]?[A-Z]{2,3}[\\s\\-]?\\d{1,2}"_s,
        u"[A-Z]{2}[\\s\\-]?\\d{2}[\\s\\-]?[A-Z]{2}"_s,
        u"[A-Z]{2}[\\s\\-]?\\d{3}[\\s\\-]?[A-Z]{2}"_s,
        u"[A-Z]{1,3}[\\s\\-]?\\d{1,3}[\\s\\-]?[A-Z]{1,3}"_s,
        u"[A-Z][\\s\\-]?\\d{2,3}[\\s\\-]?[A-Z]{2,3}"_s,
        u"[A-Z]{1,3}[\\s\\-]?[A-Z]{1,2}[\\s\\-]?\\d{1,4}[A-Z]?"_s,
        u"[A-Z]{2,3}[\\s\\-]?\\d{3,5}[A-Z]?"_s,
        u"[A-Z]{1,3}\\d{2,3}[A-Z]{1,3}"_s,
        u"[A-Z]\\d{2,3}[A-Z]{2,3}"_s,
        u"[A-HJ-NPR-Z0-9]{11,17}"_s,
        u"CH[\\s\\-]?[0-9]{6,10}"_s,
    });
    QList<QRegularExpression> container = compileAll({
        u"[A-Z]{4}[\\s\\-]?[0-9]{6,7}"_s,
        u"[A-Z]{3}[UJZ][\\s\\-]?[0-9]{6}[\\s\\-]?[0-9]"_s,
    });
    QList<QRegularExpression> seal = compileAll({
        u"[A-Z0-9][A-Z0-9\\-]{3,18}"_s,
        u"[A-Z0-9]{4,16}"_s,
        u"\\d{4,16}"_s,
    });
    QRegularExpression matchSeparators = compile(u"[\\s\\-._/\\\\]"_s);
    QRegularExpression tokenSeparators = compile(u"[^A-Z0-9]+"_s);
    QRegularExpression containerRun = compile(u"[A-Z]{4}[\\s\\-]?[0-9]{6,7}"_s);
    QRegularExpression sealRun = compile(u"[A-Z0-9]{5,12}"_s);
    QRegularExpression sealDigits = compile(u"\\d{5,12}"_s);
    QRegularExpression digitRun = compile(u"\\d+"_s);

    [[nodiscard]] const QList<QRegularExpression> &candidates(CargoFieldKind kind) const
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

constexpr std::array<CargoFieldKind, 4> kindsInOrder{CargoFieldKind::truck, CargoFieldKind::chassis,
                                                     CargoFieldKind::container,
                                                     CargoFieldKind::seal};

struct Candidate
{
    QString value;
    int score = 0;
    bool reformatted = false;
};

// The candidate of the highest score; the first of equal scores.
std::optional<CargoOcrResult> bestCandidate(const QList<Candidate> &candidates)
{
    const auto best = std::max_element(
        candidates.begin(), candidates.end(),
        [](const Candidate &a, const Candidate &b) { return a.score < b.score; });
    if (best == candidates.end())
        return std::nullopt;
    return CargoOcrResult{best->value, best->reformatted};
}

bool isNoise(const QString &chunk)
{
    return CargoNoiseRules::isFrameNoise(chunk) || CargoNoiseRules::isLeasingOrBrandNoise(chunk);
}

// The chunks without noise; failing that, without frame noise; failing that, all of them.
QStringList cleanLines(const QStringList &chunks)
{
    QStringList clean;
    for (const QString &chunk : chunks) {
        if (!isNoise(chunk))
            clean.append(chunk);
    }
    if (!clean.isEmpty())
        return clean;
    for (const QString &chunk : chunks) {
        if (!CargoNoiseRules::isFrameNoise(chunk))
            clean.append(chunk);
    }
    return clean.isEmpty() ? chunks : clean;
}

QSet<QString> digitParts(QStringView value)
{
    QSet<QString> parts;
    QRegularExpressionMatchIterator it = patterns().digitRun.globalMatch(value);
    while (it.hasNext())
        parts.insert(it.next().captured());
    return parts;
}

// Whether the value holds a number already taken by another field as a part of itself.
bool containsUsedPart(const QString &value, const QSet<QString> &used)
{
    return std::any_of(used.begin(), used.end(), [&value](const QString &part) {
        return value != part && value.contains(part);
    });
}

// Every match of the patterns, in pattern order, without separators.
QStringList matchAll(const QString &text, const QList<QRegularExpression> &expressions)
{
    QStringList found;
    for (const QRegularExpression &expression : expressions) {
        QRegularExpressionMatchIterator it = expression.globalMatch(text);
        while (it.hasNext()) {
            const QString cleaned
                = it.next().captured().remove(patterns().matchSeparators).trimmed();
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
    if (const std::optional<QString> plate = PlateRules::formatTruckPlate(rest))
        return {*plate, true};
    return {rest, false};
}

std::optional<CargoOcrResult> postProcess(const QString &match, CargoFieldKind kind)
{
    CargoOcrResult processed;
    switch (kind) {
    case CargoFieldKind::truck:
        processed = plateValue(match);
        break;
    case CargoFieldKind::chassis:
        if (ContainerNumberRules::looksLikeContainer(match))
            return std::nullopt;
        processed = plateValue(match);
        // A long number is read as a vehicle identification number, which has no I, O or Q.
        if (!processed.reformatted && processed.value.size() > 10)
            processed.value.remove(u'I').remove(u'O').remove(u'Q');
        break;
    case CargoFieldKind::container:
        processed = {ContainerNumberRules::sanitizeContainer(match), false};
        break;
    case CargoFieldKind::seal:
        processed.value = RecognitionText::compact(match);
        if (processed.value.size() < 4 || processed.value.size() > 16)
            return std::nullopt;
        processed.reformatted = processed.value != match;
        break;
    }
    if (processed.value.isEmpty())
        return std::nullopt;
    return processed;
}

// When no pattern gave a candidate: the best-scoring word of four or more characters.
std::optional<CargoOcrResult> fallbackToken(const QString &text, CargoFieldKind kind)
{
    if (kind == CargoFieldKind::seal)
        return std::nullopt;
    QList<Candidate> candidates;
    for (const QString &token : text.split(patterns().tokenSeparators)) {
        if (token.size() < 4)
            continue;
        const std::optional<CargoOcrResult> processed = postProcess(token, kind);
        if (!processed || !CargoFieldRules::accepts(processed->value, kind))
            continue;
        const int score = CargoFieldRules::score(processed->value, kind);
        if (score > 0)
            candidates.append({processed->value, score, processed->reformatted});
    }
    return bestCandidate(candidates);
}

QList<Candidate> extractFromChunk(const QString &text, CargoFieldKind kind,
                                  const QSet<QString> &used)
{
    QList<Candidate> candidates;
    if (text.isEmpty())
        return candidates;
    for (const QString &match : matchAll(text, patterns().candidates(kind))) {
        const std::optional<CargoOcrResult> processed = postProcess(match, kind);
        if (!processed || !CargoFieldRules::accepts(processed->value, kind))
            continue;
        if (kind != CargoFieldKind::container && containsUsedPart(processed->value, used))
            continue;
        candidates.append({processed->value, CargoFieldRules::score(processed->value, kind),
                           processed->reformatted});
    }
    if (candidates.isEmpty()) {
        if (const std::optional<CargoOcrResult> token = fallbackToken(text, kind)) {
            candidates.append(
                {token->value, CargoFieldRules::score(token->value, kind), token->reformatted});
        }
    }
    return candidates;
}

// 30 when the value is its whole chunk, with or without the chunk's country prefixes or in
// the chunk's plate form.
int wholeLineBonus(const QString &value, const QString &chunk)
{
    const QString compactValue = RecognitionText::compact(value);
    const QString compactChunk = RecognitionText::compact(CargoFieldRules::normalize(chunk));
    if (compactValue.isEmpty() || compactChunk.isEmpty())
        return 0;
    const QString stripped = PlateRules::stripTruckCountryPrefix(compactChunk);
    const bool whole = stripped == compactValue || compactChunk == compactValue
        || PlateRules::formatTruckPlate(stripped) == value;
    return whole ? 30 : 0;
}

// Whether a six- or seven-character token stands right after three or four letters on its
// line, as the digits of a container number do.
bool isLikelyContainerDigits(const QString &token, const QString &line)
{
    if (token.size() != 6 && token.size() != 7)
        return false;
    const QString joined = RecognitionText::withoutBlanksAndDashes(line);
    for (qsizetype at = joined.indexOf(token); at >= 0; at = joined.indexOf(token, at + 1)) {
        if (at >= 3
            && std::all_of(joined.begin() + at - 3, joined.begin() + at,
                           RecognitionText::isAsciiUpper)) {
            return true;
        }
    }
    return false;
}

// A container number put together from short lines, split groups or character positions.
std::optional<CargoOcrResult> reassembledContainer(const QStringList &chunks,
                                                   const QString &fullText,
                                                   const std::optional<RecognizedText> &recognized)
{
    if (recognized) {
        const std::optional<QString> fromGeometry
            = VerticalContainerReader::verticalContainerFromGeometry(*recognized);
        if (fromGeometry && CargoFieldRules::accepts(*fromGeometry, CargoFieldKind::container))
            return CargoOcrResult{*fromGeometry, true};
    }
    const std::optional<QString> fromLines
        = VerticalContainerReader::findVerticalOrCompactContainer(chunks, fullText);
    if (!fromLines)
        return std::nullopt;
    return CargoOcrResult{*fromLines, true};
}

void addDigitParts(QSet<QString> &used, const std::optional<CargoOcrResult> &field)
{
    if (field)
        used.unite(digitParts(field->value));
}

QStringList withPlainBlanks(const QStringList &texts)
{
    QStringList result;
    result.reserve(texts.size());
    for (const QString &text : texts)
        result.append(RecognitionText::withPlainBlanks(text));
    return result;
}

} // namespace

CargoOcrMultiResult CargoFieldExtractor::parseAllFromRawText(QStringView text)
{
    const QString plain = RecognitionText::withPlainBlanks(text.toString());
    return parseAllFromChunks(RecognitionText::nonEmptyLines(plain), plain, std::nullopt);
}

CargoOcrMultiResult
CargoFieldExtractor::parseAllFromChunks(const QStringList &chunks, QStringView fullText,
                                        std::optional<CargoFieldKind> priority,
                                        const std::optional<RecognizedText> &recognized)
{
    const QStringList received = withPlainBlanks(chunks);
    const QString plainText = RecognitionText::withPlainBlanks(fullText.toString());
    const QStringList clean = cleanLines(received);
    QSet<QString> used;

    std::optional<CargoOcrResult> container = bestForKind(clean, CargoFieldKind::container, used);
    if (!container)
        container = reassembledContainer(received, plainText, recognized);
    addDigitParts(used, container);

    std::optional<CargoOcrResult> truck;
    std::optional<CargoOcrResult> chassis;
    if (priority == CargoFieldKind::chassis) {
        chassis = bestForKind(clean, CargoFieldKind::chassis, used);
        addDigitParts(used, chassis);
        truck = bestForKind(clean, CargoFieldKind::truck, used);
        addDigitParts(used, truck);
        chassis = preferLicensePlate(chassis, truck);
    } else {
        truck = bestForKind(clean, CargoFieldKind::truck, used);
        addDigitParts(used, truck);
        chassis = bestForKind(clean, CargoFieldKind::chassis, used);
        if (priority == CargoFieldKind::truck) {
            if (std::optional<CargoOcrResult> preferred = preferLicensePlate(truck, chassis))
                truck = preferred;
        }
    }
    const std::optional<CargoOcrResult> seal = findSeal(clean, used);

    QSet<QString> plates;
    for (const auto &plate : {truck, chassis}) {
        if (plate)
            plates.insert(plate->value);
    }

    CargoOcrMultiResult result;
    result.lines = chunks;
    result.internalNumber = BoardNumberFinder::findInternalNumber(received, plates);
    const std::array<std::optional<CargoOcrResult>, 4> found{truck, chassis, container, seal};
    for (std::size_t i = 0; i < kindsInOrder.size(); ++i) {
        if (found[i])
            result.results.insert(kindsInOrder[i], *found[i]);
    }

    // Fields still missing get one more chance from all clean lines read as one text.
    const QString wholeText = CargoFieldRules::normalize(clean.join(u' '));
    if (wholeText.isEmpty())
        return result;
    for (const CargoFieldKind kind : kindsInOrder) {
        if (result.results.contains(kind))
            continue;
        if (const std::optional<CargoOcrResult> value = bestOfText(wholeText, kind, used))
            result.results.insert(kind, *value);
    }
    return result;
}

std::optional<CargoOcrResult> CargoFieldExtractor::bestForKind(const QStringList &chunks,
                                                               CargoFieldKind kind,
                                                               const QSet<QString> &used)
{
    QList<Candidate> candidates;
    for (const QString &chunk : chunks) {
        if (isNoise(chunk))
            continue;
        for (Candidate candidate :
             extractFromChunk(CargoFieldRules::normalize(chunk), kind, used)) {
            candidate.score += wholeLineBonus(candidate.value, chunk);
            candidates.append(candidate);
        }
    }
    candidates.append(extractFromChunk(CargoFieldRules::normalize(chunks.join(u' ')), kind, used));
    return bestCandidate(candidates);
}

std::optional<CargoOcrResult> CargoFieldExtractor::bestOfText(QStringView text, CargoFieldKind kind,
                                                              const QSet<QString> &used)
{
    return bestCandidate(extractFromChunk(CargoFieldRules::normalize(text), kind, used));
}

std::optional<CargoOcrResult>
CargoFieldExtractor::preferLicensePlate(const std::optional<CargoOcrResult> &first,
                                        const std::optional<CargoOcrResult> &second)
{
    if (!second)
        return first;
    const bool secondIsPlate = PlateRules::looksLikeLicensePlate(second->value);
    if (!first)
        return secondIsPlate ? second : std::nullopt;
    if (!PlateRules::looksLikeLicensePlate(first->value) && secondIsPlate)
        return second;
    return first;
}

std::optional<CargoOcrResult> CargoFieldExtractor::findSeal(const QStringList &chunks,
                                                            const QSet<QString> &used)
{
    const Patterns &p = patterns();
    QList<Candidate> candidates;
    for (const QString &chunk : chunks) {
        const QString line = CargoFieldRules::normalize(chunk);
        const QString withoutContainers = QString(line).replace(p.containerRun, u" "_s);
        const auto collect = [&](const QRegularExpression &expression, int bonus) {
            QRegularExpressionMatchIterator it = expression.globalMatch(withoutContainers);
            while (it.hasNext()) {
                const QString token = it.next().captured();
                if (used.contains(token) || isLikelyContainerDigits(token, line))
                    continue;
                candidates.append(
                    {token, CargoFieldRules::score(token, CargoFieldKind::seal) + bonus, true});
            }
        };
        collect(p.sealRun, 10);
        collect(p.sealDigits, 8);
    }
    return bestCandidate(candidates);
}
