#pragma once

#include "recognition_outcome.h"
#include "recognized_text.h"

#include "core/platform/guarded.h"

#include <QObject>
#include <QString>

// How the text of a picture is laid out, which decides how the recogniser looks for it.
enum class TextLayout {
    // Blocks of lines anywhere, also turned by a quarter: a page, a card, a container's door.
    automatic,
    // One block of lines: a column of characters painted one under the other reads as one
    // short line per character.
    singleBlock,
    // Scattered words in no order: a plate among the frame, stickers and makers' names.
    sparse,
};

// The on-device text recogniser: reads the text of a picture file as blocks of lines with the
// boxes of their words. Reading takes long (up to seconds), so it never blocks the caller's
// event loop.
class TextRecognizer : public QObject
{
public:
    virtual ~TextRecognizer() = default;

    // Whether recognition works on this device: its language data is there and loads.
    [[nodiscard]] virtual bool isAvailable() const = 0;
    // The text of the picture file, upright as its orientation tag says; an error when the file
    // cannot be read or the recogniser fails.
    virtual Guarded<RecognitionOutcome<RecognizedText>> recognize(QString imagePath,
                                                                  TextLayout layout)
        = 0;
};
