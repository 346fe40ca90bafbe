#pragma once

#include "cargo_photo_set.h"
#include "core/recognition/cargo_ocr_service.h"
#include "fake_text_recognizer.h"
#include "scripted_image_picker.h"

#include <QImage>
#include <QTemporaryDir>

#include <optional>

// What the cargo screens scan with in tests: a recogniser scripted per picture, the recognition
// service over it with a scratch folder of its own, and a picker that hands out one blank photo
// (named "photo", the name the recogniser's script answers to).
struct CargoScanKit
{
    QTemporaryDir folder;
    FakeTextRecognizer recognizer;
    CargoOcrService ocr{recognizer, folder.path()};
    ScriptedImagePicker picker;
    QString photo = folder.filePath(QStringLiteral("photo.jpg"));

    CargoScanKit()
    {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.save(photo, "JPEG");
    }
    void handOutThePhoto() { picker.answers.append({.path = photo}); }
    // A photo of the kind drawn with the seed, saved at the path and handed out next; nothing
    // when it could not be saved.
    std::optional<CargoPhoto> handOutDrawnPhoto(CargoPhotoKind kind, const QString &path,
                                                quint32 seed = 42)
    {
        QRandomGenerator random(seed);
        const CargoPhoto drawn = CargoPhotoSet::draw(kind, random, true, false);
        if (!drawn.image.save(path, "JPEG", 92))
            return std::nullopt;
        picker.answers.append({.path = path});
        return drawn;
    }
};
