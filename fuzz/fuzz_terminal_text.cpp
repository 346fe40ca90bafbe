// Any bytes, read as UTF-8, through the terminal-paper parser (cargo fields, door markings).
#include "core/recognition/cmr_ocr_service.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    static_cast<void>(CmrOcrService::parseTerminalText(text));
    return 0;
}
