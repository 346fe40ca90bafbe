#include "cargo_image_variants.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int upscaleBelow = 900;

double clamp01(double value)
{
    return std::clamp(value, 0.0, 1.0);
}

// Keys' cubic convolution kernel (a = -0.5), the common "bicubic".
double cubicWeight(double distance)
{
    constexpr double a = -0.5;
    const double x = std::abs(distance);
    if (x < 1)
        return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2)
        return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// The four source positions and their weights of every target position along one axis.
struct Taps
{
    std::array<int, 4> index{};
    std::array<double, 4> weight{};
};

std::vector<Taps> tapsAlong(int sourceLength, int targetLength)
{
    std::vector<Taps> taps(static_cast<std::size_t>(targetLength));
    const double scale = double(sourceLength) / targetLength;
    for (int target = 0; target < targetLength; ++target) {
        const double centre = (target + 0.5) * scale - 0.5;
        const int first = int(std::floor(centre)) - 1;
        Taps &tap = taps[std::size_t(target)];
        for (int k = 0; k < 4; ++k) {
            tap.index[std::size_t(k)] = std::clamp(first + k, 0, sourceLength - 1);
            tap.weight[std::size_t(k)] = cubicWeight(centre - (first + k));
        }
    }
    return taps;
}

} // namespace

QImage CargoImageVariants::adjusted(const QImage &image, const ColourAdjustment &adjustment)
{
    QImage result = image.convertToFormat(QImage::Format_RGB32);
    const double brightness = std::clamp(adjustment.brightness, 0.0, 1000.0);
    const double contrast = std::clamp(adjustment.contrast, 0.0, 2.0);
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            std::array<double, 3> channels{qRed(row[x]) / 255.0, qGreen(row[x]) / 255.0,
                                           qBlue(row[x]) / 255.0};
            if (brightness != 1) {
                for (double &c : channels)
                    c = clamp01(c * brightness);
            }
            if (adjustment.saturation) {
                // In the value model a channel is V (1 - S f(hue)): scaling S moves every
                // channel towards the maximum V by the same share.
                const double value = *std::max_element(channels.begin(), channels.end());
                const double minimum = *std::min_element(channels.begin(), channels.end());
                if (value > 0 && value > minimum) {
                    const double saturation = (value - minimum) / value;
                    const double scaled = std::clamp(saturation * *adjustment.saturation, 0.0, 1.0);
                    const double share = scaled / saturation;
                    for (double &c : channels)
                        c = clamp01(value - share * (value - c));
                }
            }
            for (double &c : channels)
                c = clamp01(0.5 + (c - 0.5) * contrast);
            row[x] = qRgb(int(std::lround(channels[0] * 255)), int(std::lround(channels[1] * 255)),
                          int(std::lround(channels[2] * 255)));
        }
    }
    return result;
}

QSize CargoImageVariants::upscaledSize(QSize size)
{
    return {size.width() < upscaleBelow ? size.width() * 2 : size.width(),
            size.height() < upscaleBelow ? size.height() * 2 : size.height()};
}

QImage CargoImageVariants::resizedCubic(const QImage &image, QSize size)
{
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    if (source.isNull() || size.isEmpty() || source.size() == size)
        return source;
    const int sourceWidth = source.width();
    const int sourceHeight = source.height();
    const std::vector<Taps> across = tapsAlong(sourceWidth, size.width());
    const std::vector<Taps> down = tapsAlong(sourceHeight, size.height());

    // Across first, into three channel planes of the source height.
    std::vector<std::array<double, 3>> rows(std::size_t(size.width()) * std::size_t(sourceHeight));
    for (int y = 0; y < sourceHeight; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const Taps &tap = across[std::size_t(x)];
            std::array<double, 3> sum{};
            for (std::size_t k = 0; k < 4; ++k) {
                const QRgb pixel = line[tap.index[k]];
                sum[0] += tap.weight[k] * qRed(pixel);
                sum[1] += tap.weight[k] * qGreen(pixel);
                sum[2] += tap.weight[k] * qBlue(pixel);
            }
            rows[std::size_t(y) * std::size_t(size.width()) + std::size_t(x)] = sum;
        }
    }
    QImage result(size, QImage::Format_RGB32);
    const auto channel = [](double value) { return std::clamp(int(std::lround(value)), 0, 255); };
    for (int y = 0; y < size.height(); ++y) {
        const Taps &tap = down[std::size_t(y)];
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            std::array<double, 3> sum{};
            for (std::size_t k = 0; k < 4; ++k) {
                const auto &pixel
                    = rows[std::size_t(tap.index[k]) * std::size_t(size.width()) + std::size_t(x)];
                for (std::size_t c = 0; c < 3; ++c)
                    sum[c] += tap.weight[k] * pixel[c];
            }
            line[x] = qRgb(channel(sum[0]), channel(sum[1]), channel(sum[2]));
        }
    }
    return result;
}

QImage CargoImageVariants::prepared(const QImage &upright, ContainerPrep prep)
{
    switch (prep) {
    case ContainerPrep::contrast:
        return adjusted(upright, {.brightness = 1.08, .contrast = 1.55, .saturation = 0.15});
    case ContainerPrep::upscale:
        return adjusted(resizedCubic(upright, upscaledSize(upright.size())),
                        {.brightness = 1.05, .contrast = 1.35});
    case ContainerPrep::invertContrast: {
        QImage inverted = upright.convertToFormat(QImage::Format_RGB32);
        inverted.invertPixels();
        return adjusted(inverted, {.brightness = 1.05, .contrast = 1.6});
    }
    }
    return upright;
}

QImage CargoImageVariants::rotatedClockwise(const QImage &image, int degrees)
{
    // Qt's y axis points down, so a positive angle turns the picture clockwise.
    return image.transformed(QTransform().rotate(degrees));
}

QStringView CargoImageVariants::name(ContainerPrep prep)
{
    switch (prep) {
    case ContainerPrep::contrast:
        return u"contrast";
    case ContainerPrep::upscale:
        return u"upscale";
    case ContainerPrep::invertContrast:
        return u"invertContrast";
    }
    return u"";
}
