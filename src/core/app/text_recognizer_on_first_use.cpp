/*
 * Forwards each call to a recogniser that the given factory makes on the first call and that is
 * kept from then on.
 */
#include "text_recognizer_on_first_use.h"

TextRecognizerOnFirstUse::TextRecognizerOnFirstUse(Make make)
    : m_make(std::move(make))
{
}

TextRecognizerOnFirstUse::~TextRecognizerOnFirstUse() = default;

TextRecognizer &TextRecognizerOnFirstUse::built() const
{
    // Asking isAvailable() is enough to trigger the build, which is why the const path fills a
    // mutable member.
    if (!m_built)
        m_built = m_make();
    return *m_built;
}

bool TextRecognizerOnFirstUse::isAvailable() const
{
    return built().isAvailable();
}

Guarded<RecognitionOutcome<RecognizedText>> TextRecognizerOnFirstUse::recognize(QString imagePath,
                                                                                TextLayout layout)
{
    return built().recognize(std::move(imagePath), layout);
}
