/*
 * Awaits the recogniser on one picture with automatic page layout and passes its text and error on
 * together, so a failed reading reaches the caller as a value.
 */
#include "recognizer_photo_text.h"

#include "core/recognition/text_recognizer.h"

RecognizerPhotoText::RecognizerPhotoText(TextRecognizer &recognizer, QObject *parent)
    : QObject(parent)
    , m_recognizer(recognizer)
{
}

Guarded<CmrPhotoTextReader::Reading> RecognizerPhotoText::readText(QString imagePath)
{
    if (!m_recognizer.isAvailable())
        co_return Reading{};
    const TextLayout page = TextLayout::automatic;
    auto recognition = m_recognizer.recognize(imagePath, page);
    const RecognitionOutcome<RecognizedText> read = co_await recognition;
    co_return Reading{.text = read.value.text, .error = read.error};
}
