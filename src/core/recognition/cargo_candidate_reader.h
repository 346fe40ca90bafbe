#pragma once

#include "cargo_ocr_result.h"
#include "core/models/fleet/cargo_field_kind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <array>
#include <optional>

// The candidates of one cargo field in a normalised recognised text: every match of the
// field's patterns, cleaned, tested for acceptance and scored, or, when no pattern gives one,
// the best word of the text.
//
// One reader serves one scan and remembers what it worked out: the same match comes from its
// line and again from all lines joined, the patterns of a field overlap, and truck and
// chassis share most patterns.
class CargoCandidateReader
{
public:
    struct Candidate
    {
        QString value;
        int score = 0;
        bool reformatted = false;
    };

    // The candidates in the order found. For every kind but the container, a value that holds
    // one of the used numbers (digit runs of the fields already taken) as a proper part is left
    // out (the fallback word excepted).
    [[nodiscard]] QList<Candidate> candidates(const QString &normalizedText, CargoFieldKind kind,
                                              const QStringList &usedNumbers);

    // Every match of the kind's patterns, pattern by pattern and from left to right, without
    // whitespace and the separators "-", ".", "_", "/" and "\\"; equal matches all count.
    [[nodiscard]] QStringList matchAll(const QString &normalizedText, CargoFieldKind kind);

    // The candidate of the highest score; the first of equal scores.
    [[nodiscard]] static std::optional<CargoOcrResult> best(const QList<Candidate> &candidates);

private:
    // The candidate a match or word makes, or nothing when it is refused.
    const std::optional<Candidate> &evaluate(const QString &match, CargoFieldKind kind);
    std::optional<Candidate> fallbackToken(const QString &normalizedText, CargoFieldKind kind);

    // The matches of the kind's patterns, pattern by pattern; valid until another text is read.
    using MatchLists = QVarLengthArray<const QStringList *, 16>;
    MatchLists matchesByPattern(const QString &normalizedText, CargoFieldKind kind);

    // The matches of every pattern tried on a text so far.
    struct TextMatches
    {
        bool hasLetter = false;
        bool hasDigit = false;
        QList<std::optional<QStringList>> byPattern;
    };

    QHash<QString, TextMatches> m_matches;
    std::array<QHash<QString, std::optional<Candidate>>, 4> m_evaluated;
};
