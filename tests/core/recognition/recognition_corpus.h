#pragma once

#include "core/models/fleet/cargo_field_kind.h"

#include <QStringList>

// Texts on which a fast form of a recognition rule is compared with its plain reference form:
// the lines of the sample files, photo lines of a rig, and generated lines made of what the
// cargo patterns care about (letters, digits, blanks of every kind, separators), with lower
// case, Cyrillic, surrogate pairs and now and then a lone surrogate mixed in.
namespace RecognitionCorpus {

// Every line of the sample files and of a rig's photos, each also upper-cased.
[[nodiscard]] QStringList sampleLines();
// The same every time: count lines from a fixed seed.
[[nodiscard]] QStringList generatedLines(int count);

// The candidate patterns of a cargo field kind as regular expressions, in the order tried.
[[nodiscard]] QStringList candidatePatterns(CargoFieldKind kind);

} // namespace RecognitionCorpus
