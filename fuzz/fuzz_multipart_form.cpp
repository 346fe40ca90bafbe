// Any bytes as an upload: the first line is the content type, the rest the body. A form that
// is read keeps within its part limit, and each part's data is taken from the body.
#include "multipart_form.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = input.indexOf('\n');
    const QByteArray contentType = lineEnd < 0 ? input : input.left(lineEnd);
    const QByteArray body = lineEnd < 0 ? QByteArray() : input.sliced(lineEnd + 1);

    const auto form = MultipartForm::parse(contentType, body);
    if (!form)
        return 0;
    if (form->parts.size() > 32)
        __builtin_trap();
    for (const MultipartForm::Part &part : form->parts) {
        if (!body.contains(part.data))
            __builtin_trap();
    }
    static_cast<void>(form->file());
    return 0;
}
