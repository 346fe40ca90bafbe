#pragma once

#include <QImage>
#include <QSize>
#include <QStringView>

#include <optional>

// The prepared forms of a cargo photo that the scan reads when the photo itself gives no
// convincing container number.
enum class ContainerPrep {
    // Contrast raised, colours almost gone: faint paint on a dirty door.
    contrast,
    // Each side below 900 pixels doubled: small characters of a distant photo.
    upscale,
    // Light on dark made dark on light.
    invertContrast,
};

// Image transforms of the cargo scan, as pure functions of pictures.
class CargoImageVariants
{
public:
    // A colour change on channel values from 0 to 1, applied in this order: the channels times
    // the brightness factor (limited to 0 to 1000; nothing when it is 1), the saturation of the
    // hue-saturation-value model times its factor (when given), then every channel v made
    // 0.5 + (v - 0.5) times the contrast factor (limited to 0 to 2); results kept in 0 to 1.
    struct ColourAdjustment
    {
        double brightness = 1;
        double contrast = 1;
        std::optional<double> saturation{};
    };

    [[nodiscard]] static QImage adjusted(const QImage &image, const ColourAdjustment &adjustment);
    // Each side below 900 pixels doubled, the others kept.
    [[nodiscard]] static QSize upscaledSize(QSize size);
    // The picture resized with cubic interpolation.
    [[nodiscard]] static QImage resizedCubic(const QImage &image, QSize size);
    // The preparation of an upright picture.
    [[nodiscard]] static QImage prepared(const QImage &upright, ContainerPrep prep);
    // The picture turned clockwise by a multiple of 90 degrees.
    [[nodiscard]] static QImage rotatedClockwise(const QImage &image, int degrees);

    // The preparation's name, as its files are named.
    [[nodiscard]] static QStringView name(ContainerPrep prep);
};
