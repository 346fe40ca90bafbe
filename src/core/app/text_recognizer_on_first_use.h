#pragma once

#include "core/recognition/text_recognizer.h"

#include <functional>
#include <memory>

// A text recogniser that builds the real one when it is first asked, so that a session that
// reads no photo never sets up its engine and worker thread.
class TextRecognizerOnFirstUse final : public TextRecognizer
{
public:
    using Make = std::function<std::unique_ptr<TextRecognizer>()>;

    explicit TextRecognizerOnFirstUse(Make make);
    ~TextRecognizerOnFirstUse() override;

    [[nodiscard]] bool isAvailable() const override;
    Guarded<RecognitionOutcome<RecognizedText>> recognize(QString imagePath,
                                                          TextLayout layout) override;

private:
    [[nodiscard]] TextRecognizer &built() const;

    Make m_make;
    mutable std::unique_ptr<TextRecognizer> m_built;
};
