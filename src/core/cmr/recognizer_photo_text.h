#pragma once

#include "cmr_photo_text_reader.h"

#include <QObject>

class TextRecognizer;

// The CMR controller's photo text over the device's text recogniser. CMR photos are pages of
// text: their whole text, lines one per row. Without recognition on the device a photo reads as
// no text; a picture the recogniser cannot read is an error.
class RecognizerPhotoText final : public QObject, public CmrPhotoTextReader
{
    Q_OBJECT

public:
    explicit RecognizerPhotoText(TextRecognizer &recognizer, QObject *parent = nullptr);

    Guarded<Reading> readText(QString imagePath) override;

private:
    TextRecognizer &m_recognizer;
};
