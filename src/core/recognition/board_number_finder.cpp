#include "board_number_finder.h"

#include "cargo_field_rules.h"
#include "cargo_noise_rules.h"
#include "character_runs.h"
#include "recognition_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

struct BoardNumberFinderPatterns
{
    // The label is atomic and its words are longest first, so that the rest of a longer
    // label word (INTERNAL, INTERN) is never read as the number.
    QRegularExpression labelled = RecognitionText::compile(
        u"(?>INTERNAL|INTERN|INT|FLEET|BOARD|BORT|БОРТ|№|NO\\.?)\\s*[:#]?\\s*([A-Z0-9\\-]{2,10})"_s,
        Qt::CaseInsensitive);
    QRegularExpression letterAndDashedGroups = RecognitionText::compile(
        u"^([A-Z])\\s*(\\d{2,3})\\s*-\\s*(\\d{2,3})\\z"_s, Qt::CaseSensitive);
};

const BoardNumberFinderPatterns &boardNumberFinderPatterns()
{
    static const BoardNumberFinderPatterns compiled;
    return compiled;
}

// What every label word holds (INTERNAL and INTERN hold INT): a line without any of these
// skips the label search.
constexpr std::array<QStringView, 6> labelCores{u"INT", u"FLEET", u"BOARD", u"BORT", u"БОРТ", u"№"};

[[nodiscard]] bool mayHoldLabel(const QString &upperLine)
{
    return upperLine.contains(u"NO")
        || std::any_of(labelCores.begin(), labelCores.end(),
                       [&upperLine](QStringView core) { return upperLine.contains(core); });
}

struct Candidate
{
    QString value;
    int score = 0;
};

[[nodiscard]] QString comparable(QStringView text)
{
    return RecognitionText::withoutBlanksAndDashes(RecognitionText::upper(text.trimmed()));
}

// The board number a normalised line offers; nothing when it offers none or an excluded one.
std::optional<Candidate> candidateOfLine(const QString &line, const QSet<QString> &excluded)
{
    const BoardNumberFinderPatterns &p = boardNumberFinderPatterns();
    const auto unlessExcluded
        = [&excluded](const QString &value, int score) -> std::optional<Candidate> {
        if (excluded.contains(comparable(value)))
            return std::nullopt;
        return Candidate{value, score};
    };

    // Each expression only runs on a line that may match it: even an empty match object costs
    // an allocation.
    if (mayHoldLabel(line)) {
        if (const QRegularExpressionMatch match = p.labelled.match(line); match.hasMatch()) {
            const QString value = RecognitionText::upper(match.captured(1));
            return unlessExcluded(value, 90 + int(value.size()));
        }
    }
    if (line.contains(u'-')) {
        if (const QRegularExpressionMatch match = p.letterAndDashedGroups.match(line);
            match.hasMatch()) {
            return unlessExcluded(
                match.captured(1) + u' ' + match.captured(2) + u'-' + match.captured(3), 85);
        }
    }
    const QString joined = RecognitionText::withoutBlanksAndDashes(line);
    if (excluded.contains(joined))
        return std::nullopt;
    const CharacterRuns runs(joined);
    if (runs.fit({letters(1), digits(4, 6)}))
        return Candidate{joined, 70};
    if (runs.fit({digits(3, 4)}))
        return Candidate{joined, 50 + int(joined.size())};
    return std::nullopt;
}

} // namespace

std::optional<QString> BoardNumberFinder::findInternalNumber(const QStringList &lines,
                                                             const QSet<QString> &exclude)
{
    QSet<QString> excluded;
    for (const QString &text : exclude) {
        if (const QString value = comparable(text); !value.isEmpty())
            excluded.insert(value);
    }

    std::optional<Candidate> best;
    for (const QString &raw : lines) {
        const QString line = CargoFieldRules::normalize(RecognitionText::withPlainBlanks(raw));
        if (line.isEmpty())
            continue;
        // Noise lines offer no number; asked only of the few lines that offer one.
        const std::optional<Candidate> candidate = candidateOfLine(line, excluded);
        if (!candidate || CargoNoiseRules::isFrameNoise(line)
            || CargoNoiseRules::isLeasingOrBrandNoise(line)) {
            continue;
        }
        if (!best || candidate->score > best->score)
            best = candidate;
    }
    if (!best)
        return std::nullopt;
    return best->value;
}
