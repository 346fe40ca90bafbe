#pragma once

#include "core/recognition/text_recognizer.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A recogniser that answers from a script keyed by picture: "photo" for the photo itself, else
// the name a scan gives its variant ("contrast", "upscale", "invertContrast", "rot90",
// "contrast-rot90" ...). A picture with several answers gives them in turn, the last one from
// then on; one without an answer reads as no text. Every reading is recorded, with what could
// be seen of its file at the time.
class FakeTextRecognizer final : public TextRecognizer
{
public:
    struct Reading
    {
        QString variant;
        TextLayout layout = TextLayout::automatic;
        QString path;
        bool fileExisted = false;
        // Only this user may enter the folder of the file.
        bool folderPrivate = false;
    };

    bool available = true;
    QHash<QString, QList<RecognitionOutcome<RecognizedText>>> answers;
    QList<Reading> readings;

    // One block holding the lines.
    static RecognizedText text(const QStringList &lines);
    // One more answer for the picture.
    void answer(const QString &variant, const QStringList &lines);
    void fail(const QString &variant, const QString &error);

    [[nodiscard]] QStringList variantsRead() const;
    [[nodiscard]] static QString variantOf(const QString &path);

    [[nodiscard]] bool isAvailable() const override { return available; }
    Guarded<RecognitionOutcome<RecognizedText>> recognize(QString imagePath,
                                                          TextLayout layout) override;
};
