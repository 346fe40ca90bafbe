#pragma once

#include <QRgb>

// How well a text stands out from its ground, by the contrast ratio of the Web Content
// Accessibility Guidelines: from 1 (the same colour) to 21 (black on white). Body text needs at
// least readableRatio.
class ColorContrast
{
public:
    static constexpr double readableRatio = 4.5;

    // The relative luminance of an opaque colour, 0 for black to 1 for white.
    [[nodiscard]] static double luminance(QRgb color);
    // The ratio of the lighter to the darker colour, whichever order they come in; alpha is
    // ignored (blend a translucent colour with over() first).
    [[nodiscard]] static double ratio(QRgb first, QRgb second);
    // The opaque colour a translucent one shows over an opaque ground.
    [[nodiscard]] static QRgb over(QRgb color, QRgb ground);
};
