#pragma once

#include "core/platform/guarded.h"

#include "text_recognizer.h"

#include <QString>
#include <QThreadPool>

#include <chrono>
#include <memory>

// The text recogniser over Tesseract 5 and its language data (Latin script: "eng").
//
// Tesseract reads a picture for tens of milliseconds to seconds, so each reading runs on the
// recogniser's one worker thread and is awaited; the engine is loaded there at the first
// reading and kept for the life of the recogniser. Readings queue up one after another.
class TesseractTextRecognizer final : public TextRecognizer
{
public:
    struct Options
    {
        // The folder of the ".traineddata" files.
        QString dataPath = defaultDataPath();
        // Tesseract's language list, "+"-separated.
        QString languages = QStringLiteral("eng");
        // A reading that takes longer is cut short with what it has: noise can keep the engine
        // busy for tens of seconds.
        std::chrono::milliseconds readingDeadline = std::chrono::seconds(10);
    };

    // The Latin-script recogniser over the default data folder.
    TesseractTextRecognizer();
    explicit TesseractTextRecognizer(Options options);
    ~TesseractTextRecognizer() override;
    Q_DISABLE_COPY_MOVE(TesseractTextRecognizer)

    // The data of every language is there, and the engine has not failed to load it.
    [[nodiscard]] bool isAvailable() const override;
    Guarded<RecognitionOutcome<RecognizedText>> recognize(QString imagePath,
                                                          TextLayout layout) override;

    // TESSDATA_PREFIX when set, else the folder of Debian's language packages.
    [[nodiscard]] static QString defaultDataPath();

private:
    class Engine;

    std::shared_ptr<Engine> m_engine;
    // Declared last: destroyed first, it waits for a reading still running.
    QThreadPool m_worker;
};
