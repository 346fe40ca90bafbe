#pragma once

#include "cargo_ocr_mode.h"
#include "cargo_ocr_multi_result.h"
#include "core/models/fleet/cargo_field_kind.h"
#include "recognition_outcome.h"
#include "text_recognizer.h"

#include "core/platform/guarded.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// The image side of cargo recognition: reads one photo (and, where the photo itself gives no
// convincing container number, its prepared and turned variants) with the text recogniser and
// hands the recognised lines to the cargo field rules.
//
// A container search stops at the first reading whose check digit is valid and whose score
// with its variant's bonus reaches 50; otherwise the best reading of all variants wins, the
// earliest of equal scores. A check digit counts only when the recogniser read it: a number the
// rules completed or bent to fit its check digit goes on without one, so that no number the
// photo does not show is passed off as verified. Where no picture alone reads a number surely,
// the pictures of the search may between them: every character, the check digit included, read
// surely in one of them; so a 7 one picture took for a 1 is mended where another read the 7. Once a
// number's first ten characters were read surely without its check digit, a reading that has other
// ones never wins: any eleven characters misread off a turned or inverted variant score higher than
// ten read right. The variants live in a private scratch folder of each search and are gone when
// the scan returns, whatever its outcome.
//
// Without a recogniser on the device every scan answers at once with an empty result. A
// recogniser error ends the scan with that error.
class CargoOcrService : public QObject
{
public:
    // Variants are written under scratchRoot (the system's temporary folder by default).
    explicit CargoOcrService(TextRecognizer &recognizer, QString scratchRoot = {});

    // The switch "text recognition available".
    [[nodiscard]] bool isAvailable() const;

    // The photo read for the mode; without one, as a container (vertical or turned) when the
    // container is wanted most, else as a plate. The result's image path is always the photo's.
    Guarded<RecognitionOutcome<CargoOcrMultiResult>>
    scanForKind(QString imagePath, std::optional<CargoOcrMode> mode,
                std::optional<CargoFieldKind> prioritize);
    // The photo read once, as it stands, with no field preferred.
    Guarded<RecognitionOutcome<CargoOcrMultiResult>> scanAllFields(QString imagePath);
    // The fleet board number on the photo, upper case; nothing when none is found.
    Guarded<RecognitionOutcome<std::optional<QString>>> scanInternalNumber(QString imagePath);

    // The trimmed, non-empty lines of a recognition in block order; without any, the pieces of
    // its whole text between line breaks.
    [[nodiscard]] static QStringList lineChunks(const RecognizedText &recognized);

    // The points a reading of each variant adds to its container score.
    static constexpr int photoBonus = 2;
    static constexpr int variantBonus = 1;
    static constexpr int upsideDownBonus = 0;
    // The lowest score (bonus included) of a valid reading that ends a container search.
    static constexpr int strongScore = 50;

private:
    using Scan = RecognitionOutcome<CargoOcrMultiResult>;

    // A picture read into cargo fields, with its container number when that is ten characters
    // (no check digit) that the recogniser read surely; what the recogniser read, and the
    // container number before its check digit was tested, for weighing it against the other
    // pictures of a search.
    struct PictureReading
    {
        Scan scan;
        std::optional<QString> surePrefix;
        RecognizedText recognized{};
        QString readNumber{};
    };

    // The search of the mode, as a task not yet awaited.
    Guarded<Scan> scanInMode(CargoOcrMode mode, QString path,
                             std::optional<CargoFieldKind> prioritize);
    Guarded<Scan> scanPlate(QString path, std::optional<CargoFieldKind> prioritize);
    Guarded<PictureReading> readPicture(QString path, std::optional<CargoFieldKind> prioritize,
                                        TextLayout layout);
    Guarded<Scan> scanSingleOrientation(QString path, std::optional<CargoFieldKind> prioritize,
                                        TextLayout layout);
    Guarded<Scan> scanPlateMultiOrientation(QString path);
    Guarded<Scan> scanContainerMultiOrientation(QString path);
    Guarded<Scan> scanContainerExterior(QString path);
    Guarded<Scan> scanContainerAndChassis(QString path);

    TextRecognizer *m_recognizer;
    QString m_scratchRoot;
};
