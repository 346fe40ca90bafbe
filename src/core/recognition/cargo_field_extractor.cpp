#include "cargo_field_extractor.h"

#include "board_number_finder.h"
#include "cargo_candidate_reader.h"
#include "cargo_field_rules.h"
#include "cargo_noise_rules.h"
#include "plate_rules.h"
#include "recognition_text.h"
#include "run_pattern.h"
#include "vertical_container_reader.h"

#include <algorithm>
#include <array>

namespace {

struct CargoFieldExtractorPatterns
{
    RunPattern containerRun{u"[A-Z]{4}[\\s\\-]?[0-9]{6,7}"};
    RunPattern sealRun{u"[A-Z0-9]{5,12}"};
    RunPattern sealDigits{u"\\d{5,12}"};
    RunPattern digitRun{u"\\d+"};
};

const CargoFieldExtractorPatterns &cargoFieldExtractorPatterns()
{
    static const CargoFieldExtractorPatterns compiled;
    return compiled;
}

constexpr std::array<CargoFieldKind, 4> kindsInOrder{CargoFieldKind::truck, CargoFieldKind::chassis,
                                                     CargoFieldKind::container,
                                                     CargoFieldKind::seal};

// Whether a line (with plain blanks) is noise of either kind, given whether it is frame noise.
// Frame noise takes in leasing and brand noise for every line of three characters or more, so
// only a shorter line is asked about leasing and brand names on its own.
[[nodiscard]] bool isNoise(const QString &line, bool frameNoise)
{
    const auto characters = std::count_if(
        line.begin(), line.end(), [](QChar c) { return !RecognitionText::isWhitespace(c); });
    return frameNoise || (characters < 3 && CargoNoiseRules::isLeasingOrBrandNoise(line));
}

// One recognised line (with plain blanks) as every rule of a scan reads it, worked out once.
struct Chunk
{
    explicit Chunk(const QString &line)
        : text(line)
        , normalized(CargoFieldRules::normalize(line))
        , compactNormalized(RecognitionText::compact(normalized))
        , frameNoise(CargoNoiseRules::isFrameNoise(line))
        , noise(isNoise(line, frameNoise))
        , holdsOtherNumbers(CargoNoiseRules::holdsSealWeightOrContainer(normalized))
    {
        // Only a line that is not noise offers candidates, and so only it needs the bonus.
        if (noise)
            return;
        const QString stripped = PlateRules::stripTruckCountryPrefix(compactNormalized);
        wholeValues = {stripped, compactNormalized};
        plateForm = PlateRules::formatTruckPlate(stripped);
    }

    // 30 when the value is the whole line: the same letters and digits, with or without the
    // line's country prefixes, or the line's plate form. For lines that are not noise.
    [[nodiscard]] int wholeLineBonus(const QString &value) const
    {
        const QString compactValue = RecognitionText::compact(value);
        if (compactValue.isEmpty() || compactNormalized.isEmpty())
            return 0;
        const bool whole = wholeValues.contains(compactValue) || plateForm == value;
        return whole ? 30 : 0;
    }

    QString text;
    QString normalized;
    QString compactNormalized;
    QStringList wholeValues;
    std::optional<QString> plateForm;
    bool frameNoise = false;
    bool noise = false;
    // A seal, a weight or a container number: no plate is read from the line.
    bool holdsOtherNumbers = false;
};

QList<Chunk> chunksOf(const QStringList &lines)
{
    QList<Chunk> chunks;
    chunks.reserve(lines.size());
    for (const QString &line : lines)
        chunks.append(Chunk(RecognitionText::withPlainBlanks(line)));
    return chunks;
}

// The chunks without noise; failing that, without frame noise; failing that, all of them.
QList<Chunk> cleanChunks(const QList<Chunk> &chunks)
{
    QList<Chunk> clean;
    std::copy_if(chunks.begin(), chunks.end(), std::back_inserter(clean),
                 [](const Chunk &chunk) { return !chunk.noise; });
    if (clean.isEmpty()) {
        std::copy_if(chunks.begin(), chunks.end(), std::back_inserter(clean),
                     [](const Chunk &chunk) { return !chunk.frameNoise; });
    }
    return clean.isEmpty() ? chunks : clean;
}

// The clean chunks a plate may be read from.
QList<Chunk> plateChunks(const QList<Chunk> &clean)
{
    QList<Chunk> plates;
    std::copy_if(clean.begin(), clean.end(), std::back_inserter(plates),
                 [](const Chunk &chunk) { return !chunk.holdsOtherNumbers; });
    return plates;
}

QString joinedNormalized(const QList<Chunk> &chunks)
{
    QStringList texts;
    for (const Chunk &chunk : chunks)
        texts.append(chunk.text);
    return CargoFieldRules::normalize(texts.join(u' '));
}

// The best candidate of the kind: of each chunk that is not noise, with the whole-line bonus,
// and of all chunks joined.
std::optional<CargoOcrResult> bestOfChunks(CargoCandidateReader &reader, const QList<Chunk> &chunks,
                                           const QString &joined, CargoFieldKind kind,
                                           const QSet<QString> &used)
{
    const QStringList usedNumbers = used.values();
    QList<CargoCandidateReader::Candidate> candidates;
    for (const Chunk &chunk : chunks) {
        if (chunk.noise)
            continue;
        for (CargoCandidateReader::Candidate candidate :
             reader.candidates(chunk.normalized, kind, usedNumbers)) {
            candidate.score += chunk.wholeLineBonus(candidate.value);
            candidates.append(candidate);
        }
    }
    candidates.append(reader.candidates(joined, kind, usedNumbers));
    return CargoCandidateReader::best(candidates);
}

QSet<QString> digitParts(QStringView value)
{
    QSet<QString> parts;
    cargoFieldExtractorPatterns().digitRun.forEachMatch(
        value, [&parts](QStringView run) { parts.insert(run.toString()); });
    return parts;
}

void addDigitParts(QSet<QString> &used, const std::optional<CargoOcrResult> &field)
{
    if (field)
        used.unite(digitParts(field->value));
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
std::optional<CargoOcrResult> reassembledContainer(const QStringList &lines,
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
        = VerticalContainerReader::findVerticalOrCompactContainer(lines, fullText);
    if (!fromLines)
        return std::nullopt;
    return CargoOcrResult{*fromLines, true};
}

// The board number of the lines that are not noise, other than the plates just read.
std::optional<QString> boardNumber(const QList<Chunk> &chunks,
                                   const std::optional<CargoOcrResult> &truck,
                                   const std::optional<CargoOcrResult> &chassis)
{
    QStringList lines;
    for (const Chunk &chunk : chunks)
        lines.append(chunk.text);
    QSet<QString> plates;
    for (const auto &plate : {truck, chassis}) {
        if (plate)
            plates.insert(plate->value);
    }
    return BoardNumberFinder::findInternalNumber(lines, plates);
}

// The seal among normalised lines: runs of five to twelve letters and digits, outside container
// numbers, that a seal may be (with a digit, no label word) and that are neither a used number
// nor a container number's digits.
std::optional<CargoOcrResult> sealOfLines(const QStringList &normalizedLines,
                                          const QSet<QString> &used)
{
    const CargoFieldExtractorPatterns &p = cargoFieldExtractorPatterns();
    QList<CargoCandidateReader::Candidate> candidates;
    for (const QString &line : normalizedLines) {
        const QString withoutContainers = p.containerRun.replaced(line, u" ");
        const auto collect = [&](const RunPattern &pattern, int bonus) {
            pattern.forEachMatch(withoutContainers, [&](QStringView match) {
                const QString token = match.toString();
                if (used.contains(token) || isLikelyContainerDigits(token, line)
                    || !CargoFieldRules::accepts(token, CargoFieldKind::seal))
                    return;
                candidates.append(
                    {token, CargoFieldRules::score(token, CargoFieldKind::seal) + bonus, true});
            });
        };
        collect(p.sealRun, 10);
        collect(p.sealDigits, 8);
    }
    return CargoCandidateReader::best(candidates);
}

} // namespace

CargoOcrMultiResult CargoFieldExtractor::parseAllFromRawText(QStringView text)
{
    const QString plain = RecognitionText::withPlainBlanks(text.toString());
    return parseAllFromChunks(RecognitionText::nonEmptyLines(plain), plain, std::nullopt);
}

CargoOcrMultiResult
CargoFieldExtractor::parseAllFromChunks(const QStringList &lines, QStringView fullText,
                                        std::optional<CargoFieldKind> priority,
                                        const std::optional<RecognizedText> &recognized)
{
    const QList<Chunk> chunks = chunksOf(lines);
    const QList<Chunk> clean = cleanChunks(chunks);
    const QString joined = joinedNormalized(clean);
    const QList<Chunk> plateLines = plateChunks(clean);
    const QString platesJoined = joinedNormalized(plateLines);
    CargoCandidateReader reader;
    QSet<QString> used;

    std::optional<CargoOcrResult> container
        = bestOfChunks(reader, clean, joined, CargoFieldKind::container, used);
    if (!container) {
        QStringList plainLines;
        for (const Chunk &chunk : chunks)
            plainLines.append(chunk.text);
        container = reassembledContainer(
            plainLines, RecognitionText::withPlainBlanks(fullText.toString()), recognized);
    }
    addDigitParts(used, container);

    std::optional<CargoOcrResult> truck;
    std::optional<CargoOcrResult> chassis;
    const auto bestPlate = [&](CargoFieldKind kind) {
        return bestOfChunks(reader, plateLines, platesJoined, kind, used);
    };
    if (priority == CargoFieldKind::chassis) {
        chassis = bestPlate(CargoFieldKind::chassis);
        addDigitParts(used, chassis);
        truck = bestPlate(CargoFieldKind::truck);
        addDigitParts(used, truck);
        chassis = preferLicensePlate(chassis, truck);
    } else {
        truck = bestPlate(CargoFieldKind::truck);
        addDigitParts(used, truck);
        chassis = bestPlate(CargoFieldKind::chassis);
        if (priority == CargoFieldKind::truck) {
            if (std::optional<CargoOcrResult> preferred = preferLicensePlate(truck, chassis))
                truck = preferred;
        }
    }
    QStringList cleanLines;
    for (const Chunk &chunk : clean)
        cleanLines.append(chunk.normalized);
    const std::optional<CargoOcrResult> seal = sealOfLines(cleanLines, used);

    CargoOcrMultiResult result;
    result.lines = lines;
    result.internalNumber = boardNumber(chunks, truck, chassis);
    const std::array<std::optional<CargoOcrResult>, 4> found{truck, chassis, container, seal};
    for (std::size_t i = 0; i < kindsInOrder.size(); ++i) {
        if (found[i])
            result.results.insert(kindsInOrder[i], *found[i]);
    }

    // Fields still missing get one more chance from all their clean lines read as one text.
    for (const CargoFieldKind kind : kindsInOrder) {
        const bool plate = kind == CargoFieldKind::truck || kind == CargoFieldKind::chassis;
        const QString &text = plate ? platesJoined : joined;
        if (text.isEmpty() || result.results.contains(kind))
            continue;
        const auto value = CargoCandidateReader::best(reader.candidates(text, kind, used.values()));
        if (value)
            result.results.insert(kind, *value);
    }
    return result;
}

std::optional<CargoOcrResult> CargoFieldExtractor::bestForKind(const QStringList &chunks,
                                                               CargoFieldKind kind,
                                                               const QSet<QString> &used)
{
    const QList<Chunk> prepared = chunksOf(chunks);
    CargoCandidateReader reader;
    return bestOfChunks(reader, prepared, joinedNormalized(prepared), kind, used);
}

std::optional<CargoOcrResult> CargoFieldExtractor::bestOfText(QStringView text, CargoFieldKind kind,
                                                              const QSet<QString> &used)
{
    CargoCandidateReader reader;
    return CargoCandidateReader::best(
        reader.candidates(CargoFieldRules::normalize(text), kind, used.values()));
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
    QStringList lines;
    for (const QString &chunk : chunks)
        lines.append(CargoFieldRules::normalize(chunk));
    return sealOfLines(lines, used);
}
