/*
 * Turns colours into luminances and compares them; over() first flattens a translucent colour,
 * since the luminance reads no alpha.
 */
#include "color_contrast.h"

#include <algorithm>
#include <cmath>

namespace {

// A channel of 0 to 255 in the linear light the luminance adds up.
double linearChannel(int channel)
{
    const double value = channel / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

int blendChannel(int top, int ground, int alpha)
{
    // Adding 127 before the division rounds to the nearest value: 100 over 0 at alpha 127 is 12700
    // / 255, about 49.8, and gives 50.
    return (top * alpha + ground * (255 - alpha) + 127) / 255;
}

} // namespace

double ColorContrast::luminance(QRgb color)
{
    return 0.2126 * linearChannel(qRed(color)) + 0.7152 * linearChannel(qGreen(color))
        + 0.0722 * linearChannel(qBlue(color));
}

double ColorContrast::ratio(QRgb first, QRgb second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    // The added 0.05 also keeps the divisor above zero: white on black is 1.05 / 0.05 = 21.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QRgb ColorContrast::over(QRgb color, QRgb ground)
{
    const int alpha = qAlpha(color);
    return qRgb(blendChannel(qRed(color), qRed(ground), alpha),
                blendChannel(qGreen(color), qGreen(ground), alpha),
                blendChannel(qBlue(color), qBlue(ground), alpha));
}
