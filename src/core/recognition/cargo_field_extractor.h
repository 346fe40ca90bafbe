#pragma once

#include "cargo_ocr_multi_result.h"
#include "cargo_ocr_result.h"
#include "core/models/fleet/cargo_field_kind.h"
#include "recognized_text.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Picks the four cargo fields (truck plate, chassis plate or number, container number, seal)
// and the fleet board number out of the recognised lines of one photo or any raw text. Each
// field has its own candidate patterns, cleaning, acceptance test and score; the digit runs of
// a value already taken (the "used set") keep the same number from being read again as part
// of another field.
class CargoFieldExtractor
{
public:
    // The fields of a raw text, line by line.
    [[nodiscard]] static CargoOcrMultiResult parseAllFromRawText(QStringView text);
    // The fields of recognised lines (chunks) and their whole text. The priority kind is the
    // field the caller wants most (chassis is read before the truck when it is the chassis);
    // with the recogniser's full result, a vertical container number is also read from the
    // positions of its characters.
    [[nodiscard]] static CargoOcrMultiResult
    parseAllFromChunks(const QStringList &chunks, QStringView fullText,
                       std::optional<CargoFieldKind> priority,
                       const std::optional<RecognizedText> &recognized = std::nullopt);

    // The best-scoring candidate of the kind in the chunks, each with a bonus when the value
    // is its whole chunk, and in the chunks joined; the first of equal scores wins.
    [[nodiscard]] static std::optional<CargoOcrResult>
    bestForKind(const QStringList &chunks, CargoFieldKind kind, const QSet<QString> &used);
    // The best candidate of one text alone, without the whole-line bonus.
    [[nodiscard]] static std::optional<CargoOcrResult>
    bestOfText(QStringView text, CargoFieldKind kind, const QSet<QString> &used);
    // The first, unless the second is a licence plate and the first is none (or absent).
    [[nodiscard]] static std::optional<CargoOcrResult>
    preferLicensePlate(const std::optional<CargoOcrResult> &first,
                       const std::optional<CargoOcrResult> &second);
    // The seal among the lines: runs of five to twelve letters and digits that are neither a
    // used number nor a container number's digits.
    [[nodiscard]] static std::optional<CargoOcrResult> findSeal(const QStringList &chunks,
                                                                const QSet<QString> &used);
};
