#pragma once

#include "cargo_ocr_result.h"
#include "core/models/fleet/cargo_field_kind.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <array>
#include <optional>

// The candidates of one cargo field in a normalised recognised text: every match of the
// field's patterns, cleaned, tested for acceptance and scored, or, when no pattern gives one,
// the best word of the text.
//
// One reader serves one scan and remembers what it worked out: the same match comes from its
// line and again from all lines joined, and the patterns of a field overlap.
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
    // a number of the used set as a proper part is left out (the fallback word excepted).
    [[nodiscard]] QList<Candidate> candidates(const QString &normalizedText, CargoFieldKind kind,
                                              const QSet<QString> &used);

    // The candidate of the highest score; the first of equal scores.
    [[nodiscard]] static std::optional<CargoOcrResult> best(const QList<Candidate> &candidates);

private:
    // The candidate a match or word makes, or nothing when it is refused.
    const std::optional<Candidate> &evaluate(const QString &match, CargoFieldKind kind);
    std::optional<Candidate> fallbackToken(const QString &normalizedText, CargoFieldKind kind);

    std::array<QHash<QString, std::optional<Candidate>>, 4> m_evaluated;
};
