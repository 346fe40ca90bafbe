/*
 * Makes altered copies of a cargo photo: recoloured, enlarged, inverted or turned. The pixel loops
 * first convert to 32-bit RGB, so that a scan line can be read as an array of QRgb, and the
 * caller's picture stays unchanged. prepared() picks a fixed recipe and chains the other methods,
 * enlarging or inverting before the colour change. Resizing works in two one-dimensional passes,
 * each driven by a table of four source positions and weights per target position.
 */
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
    // The weight is 1 at distance 0 and 0 at distances 1 and 2, so a target that falls exactly on
    // a source pixel copies it. Halfway between two pixels the weights are 0.5625 for the near
    // pair and -0.0625 for the far pair, which sum to 1.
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
        // Pixel centres are matched, not pixel corners. Doubling 4 pixels to 8 gives a scale of
        // 0.5, so target 0 lies at 0.5 * 0.5 - 0.5 = -0.25 in the source.
        const double centre = (target + 0.5) * scale - 0.5;
        // Needs floor, not a plain cast: -0.25 must go to -1, where a cast would give 0 and shift
        // the four positions by one.
        const int first = int(std::floor(centre)) - 1;
        Taps &tap = taps[std::size_t(target)];
        for (int k = 0; k < 4; ++k) {
            // Positions beyond the border repeat the edge pixel. The weight below still uses the
            // unclamped position, so the four weights keep their sum of 1.
            tap.index[std::size_t(k)] = std::clamp(first + k, 0, sourceLength - 1);
            tap.weight[std::size_t(k)] = cubicWeight(centre - (first + k));
        }
    }
    return taps;
}

} // namespace

QImage CargoImageVariants::adjusted(const QImage &image, const ColourAdjustment &adjustment)
{
    // The non-const scanLine() calls detach the data, so the source keeps its pixels even when it
    // already had this format and was shared.
    QImage result = image.convertToFormat(QImage::Format_RGB32);
    const double brightness = std::clamp(adjustment.brightness, 0.0, 1000.0);
    const double contrast = std::clamp(adjustment.contrast, 0.0, 2.0);
    const auto brightened = [brightness](double value) {
        return brightness == 1 ? value : clamp01(value * brightness);
    };
    const auto contrasted
        = [contrast](double value) { return clamp01(0.5 + (value - 0.5) * contrast); };
    const auto byte = [](double value) { return int(std::lround(value * 255)); };

    if (!adjustment.saturation) {
        // Each channel on its own: one table for all of them.
        std::array<int, 256> table{};
        // With brightness 1.05 and contrast 1.35, level 200 becomes 239 and level 50 becomes 26. A
        // table works only without a saturation factor, since saturation depends on all three
        // channels of a pixel.
        for (int v = 0; v < 256; ++v)
            table[std::size_t(v)] = byte(contrasted(brightened(v / 255.0)));
        for (int y = 0; y < result.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
            for (int x = 0; x < result.width(); ++x)
                row[x] = qRgb(table[std::size_t(qRed(row[x]))], table[std::size_t(qGreen(row[x]))],
                              table[std::size_t(qBlue(row[x]))]);
        }
        return result;
    }

    const double saturationFactor = *adjustment.saturation;
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < result.width(); ++x) {
            std::array<double, 3> channels{brightened(qRed(row[x]) / 255.0),
                                           brightened(qGreen(row[x]) / 255.0),
                                           brightened(qBlue(row[x]) / 255.0)};
            // In the value model a channel is V (1 - S f(hue)): scaling S moves every channel
            // towards the maximum V by the same share.
            const double value = std::max({channels[0], channels[1], channels[2]});
            const double minimum = std::min({channels[0], channels[1], channels[2]});
            // Grey and black pixels have no saturation to scale and would lead to a division by
            // zero below.
            if (value > 0 && value > minimum) {
                const double saturation = (value - minimum) / value;
                // Channels 0.8, 0.6 and 0.4 have saturation 0.5; a factor of 0.5 gives a share of
                // 0.5 and channels 0.8, 0.7 and 0.6. Clamping the new saturation to 1 keeps the
                // lowest channel from going below 0.
                const double share
                    = std::clamp(saturation * saturationFactor, 0.0, 1.0) / saturation;
                for (double &c : channels)
                    c = clamp01(value - share * (value - c));
            }
            row[x] = qRgb(byte(contrasted(channels[0])), byte(contrasted(channels[1])),
                          byte(contrasted(channels[2])));
        }
    }
    return result;
}

QSize CargoImageVariants::upscaledSize(QSize size)
{
    // Each side is judged by itself, so the proportions can change: 800 by 1200 becomes 1600 by
    // 1200.
    return {size.width() < upscaleBelow ? size.width() * 2 : size.width(),
            size.height() < upscaleBelow ? size.height() * 2 : size.height()};
}

QImage CargoImageVariants::resizedCubic(const QImage &image, QSize size)
{
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    // Also keeps zero lengths away from tapsAlong(), which divides by the target length and clamps
    // to the source length minus one.
    if (source.isNull() || size.isEmpty() || source.size() == size)
        return source;
    const int sourceHeight = source.height();
    const int width = size.width();
    const std::vector<Taps> across = tapsAlong(source.width(), width);
    const std::vector<Taps> down = tapsAlong(sourceHeight, size.height());

    // Across first, into planes of red, green and blue of the source height.
    const std::size_t planeSize = std::size_t(width) * std::size_t(sourceHeight);
    // Floats carry the first pass unrounded and unclamped into the second, so rounding happens
    // once, at the end.
    std::vector<float> planes(3 * planeSize);
    float *red = planes.data();
    float *green = red + planeSize;
    float *blue = green + planeSize;
    for (int y = 0; y < sourceHeight; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        const std::size_t offset = std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x) {
            const Taps &tap = across[std::size_t(x)];
            float r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                const QRgb pixel = line[tap.index[k]];
                const auto weight = float(tap.weight[k]);
                r += weight * float(qRed(pixel));
                g += weight * float(qGreen(pixel));
                b += weight * float(qBlue(pixel));
            }
            red[offset + std::size_t(x)] = r;
            green[offset + std::size_t(x)] = g;
            blue[offset + std::size_t(x)] = b;
        }
    }
    QImage result(size, QImage::Format_RGB32);
    // The negative weights can push a value past either end beside a sharp edge, so it is clamped
    // before it is packed into a byte.
    const auto channel = [](float value) { return std::clamp(int(std::lround(value)), 0, 255); };
    for (int y = 0; y < size.height(); ++y) {
        const Taps &tap = down[std::size_t(y)];
        std::array<std::size_t, 4> rows{};
        std::array<float, 4> weights{};
        for (std::size_t k = 0; k < 4; ++k) {
            // The plane offsets of the four source rows are the same for the whole target row, so
            // they are worked out before the inner loop.
            rows[k] = std::size_t(tap.index[k]) * std::size_t(width);
            weights[k] = float(tap.weight[k]);
        }
        auto *line = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                const std::size_t at = rows[k] + std::size_t(x);
                r += weights[k] * red[at];
                g += weights[k] * green[at];
                b += weights[k] * blue[at];
            }
            line[x] = qRgb(channel(r), channel(g), channel(b));
        }
    }
    return result;
}

QImage CargoImageVariants::prepared(const QImage &upright, ContainerPrep prep)
{
    switch (prep) {
    case ContainerPrep::contrast:
        // The only recipe with a saturation factor, and so the only one that takes the slower
        // per-pixel path of adjusted().
        return adjusted(upright, {.brightness = 1.08, .contrast = 1.55, .saturation = 0.15});
    case ContainerPrep::upscale:
        // Enlarged first, so that the interpolation sees the tones before the contrast step clips
        // them.
        return adjusted(resizedCubic(upright, upscaledSize(upright.size())),
                        {.brightness = 1.05, .contrast = 1.35});
    case ContainerPrep::invertContrast: {
        QImage inverted = upright.convertToFormat(QImage::Format_RGB32);
        // Inverts in place, hence the converted copy.
        inverted.invertPixels();
        return adjusted(inverted, {.brightness = 1.05, .contrast = 1.6});
    }
    }
    // Reached only by a value outside the enumerators; the picture then comes back as it was.
    return upright;
}

// A quarter or three-quarter turn swaps width and height in the returned picture.
QImage CargoImageVariants::rotatedClockwise(const QImage &image, int degrees)
{
    // Qt's y axis points down, so a positive angle turns the picture clockwise.
    return image.transformed(QTransform().rotate(degrees));
}

// The views point at string literals, so they stay valid for the whole run.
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
