// The cargo-field rules over fuzzed recognised lines: a priority kind, element boxes for the
// geometric reading of vertical numbers, then the text itself; beside them the board number,
// the door markings and the cargo card number of the same text.
#include "core/recognition/board_number_finder.h"
#include "core/recognition/cargo_card_scan_service.h"
#include "core/recognition/cargo_field_extractor.h"
#include "core/recognition/exterior_markings_parser.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>

namespace {

std::optional<CargoFieldKind> priorityKind(FuzzedDataProvider &provider)
{
    const int kind = provider.ConsumeIntegralInRange(-1, 3);
    if (kind < 0)
        return std::nullopt;
    return CargoFieldKind(kind);
}

QString consumeText(FuzzedDataProvider &provider, std::size_t maximumLength)
{
    const std::string bytes = provider.ConsumeRandomLengthString(maximumLength);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Elements of a few characters at fuzzed positions, in one block and line.
RecognizedText recognizedText(FuzzedDataProvider &provider)
{
    RecognizedTextLine line;
    const int elementCount = provider.ConsumeIntegralInRange(0, 40);
    for (int i = 0; i < elementCount; ++i) {
        const double x = provider.ConsumeFloatingPointInRange(-100.0, 2000.0);
        const double y = provider.ConsumeFloatingPointInRange(-100.0, 2000.0);
        const double width = provider.ConsumeFloatingPointInRange(0.0, 200.0);
        const double height = provider.ConsumeFloatingPointInRange(0.0, 200.0);
        line.elements.append({consumeText(provider, 6), QRectF(x, y, width, height)});
    }
    return {QString(), {RecognizedTextBlock{{line}}}};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider provider(data, size);
    const std::optional<CargoFieldKind> priority = priorityKind(provider);
    const bool withGeometry = provider.ConsumeBool();
    RecognizedText recognized = withGeometry ? recognizedText(provider) : RecognizedText();
    const std::string rest = provider.ConsumeRemainingBytesAsString();
    recognized.text = QString::fromUtf8(rest.data(), qsizetype(rest.size()));
    const QStringList lines = recognized.text.split(u'\n');

    static_cast<void>(CargoFieldExtractor::parseAllFromChunks(
        lines, recognized.text, priority,
        withGeometry ? std::optional<RecognizedText>(recognized) : std::nullopt));
    static_cast<void>(CargoFieldExtractor::parseAllFromRawText(recognized.text));
    static_cast<void>(BoardNumberFinder::findInternalNumber(lines, {lines.value(0)}));
    static_cast<void>(ExteriorMarkingsParser::parseExteriorMarkings(lines, recognized.text));
    static_cast<void>(CargoCardScanService::parseCardNumberFromText(recognized.text));
    return 0;
}
