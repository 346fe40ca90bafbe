// Any bytes, read as UTF-8, through the planning-text normaliser and parser.
#include "core/recognition/cmr_ocr_service.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const CmrOcrParseResult parsed = CmrOcrService::parsePlanningText(text);
    // Parsing the parser's own source text is what the controller does after normalising.
    static_cast<void>(CmrOcrService::parsePlanningText(parsed.sourceText));
    return 0;
}
