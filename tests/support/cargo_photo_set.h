#pragma once

#include "core/models/fleet/cargo_field_kind.h"
#include "core/recognition/cargo_ocr_mode.h"

#include <QImage>
#include <QList>
#include <QRandomGenerator>
#include <QString>

#include <optional>

// What a generated cargo photo shows.
enum class CargoPhotoKind {
    // A container number across the door, with its type code under it.
    horizontal,
    // The number painted one character under the other.
    vertical,
    // A horizontal number photographed with the phone turned by a quarter.
    turned,
    // Light paint on a dark door.
    inverted,
    // A licence plate in its frame.
    plate,
    // The door's data plate: the number, the type code and the weights.
    dataPlate,
    // A container on its chassis: the number, the weights and the chassis plate.
    containerOnChassis,
    // The hard photos, drawn once with ImageMagick (tests/data/cargo_photos): the number in one
    // line, slanting, grainy and out of focus;
    skewedBlurred,
    // the owner code above the serial, the door seen from the side;
    twoLineSkewed,
    // one character a line, the column slanting.
    verticalSkewed,
};

// One generated photo and what is painted on it.
struct CargoPhoto
{
    QString name;
    CargoPhotoKind kind = CargoPhotoKind::horizontal;
    QImage image;
    // The photo's file, for a photo that is one already; a drawn photo is saved by its reader.
    QString file{};
    // How the driver's scan button reads such a photo.
    CargoOcrMode mode = CargoOcrMode::containerInsideVertical;
    std::optional<CargoFieldKind> prioritize{};
    QString container{}; // as it should be read, compact; empty when there is none
    bool checkDigitValid = true;
    QString plate{}; // as it should be read, in its written form; empty when there is none
    QString tareKg{};
    QString maxGrossKg{};
    QString payloadKg{};
};

// Cargo photos drawn for the recognition tests and benchmark: DejaVu Sans Bold on plain and
// textured (corrugated, dirty) backgrounds, in the kinds above, with valid and invalid check
// digits. The same seed draws the same photos.
class CargoPhotoSet
{
public:
    // `perKind` photos of each kind; every fourth container number has a wrong check digit.
    [[nodiscard]] static QList<CargoPhoto> generate(int perKind, quint32 seed = 6346);
    // The hard photos in the folder (tests/data/cargo_photos), named by kind and number.
    [[nodiscard]] static QList<CargoPhoto> hardPhotos(const QString &folder);
    [[nodiscard]] static CargoPhoto draw(CargoPhotoKind kind, QRandomGenerator &random,
                                         bool validCheckDigit, bool textured);
    [[nodiscard]] static QString kindName(CargoPhotoKind kind);
    // A door to paint on: plain paint, or corrugated steel with rust spots, dirt and scratches.
    [[nodiscard]] static QImage door(QSize size, QColor paint, bool textured,
                                     QRandomGenerator &random);
    // Four letters, six digits and a check digit that is right, or wrong on purpose.
    [[nodiscard]] static QString containerNumber(QRandomGenerator &random, bool validCheckDigit);
};
