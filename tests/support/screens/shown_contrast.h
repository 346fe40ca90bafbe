#pragma once

#include "core/platform/color_contrast.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cmath>

// How readable a text is where it is drawn: the contrast ratio (as the web's accessibility
// guidelines count it, 1 to 21) of the text a widget draws in an area against the background
// there, read from the pixels. The most frequent colour is the background; the colour farthest
// from it in luminance is the text's.
namespace ShownContrast {

// area: in the widget's coordinates; the whole widget when empty.
inline double ofText(QWidget &widget, const QRect &area = {})
{
    const QImage image = widget.grab(area.isEmpty() ? widget.rect() : area).toImage();
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000];
    }
    if (counts.isEmpty())
        return 1;
    const QRgb background = std::max_element(counts.cbegin(), counts.cend(), [](int a, int b) {
                                return a < b;
                            }).key();
    const double backgroundLuminance = ColorContrast::luminance(background);
    QRgb text = background;
    double textDistance = 0;
    for (auto colour = counts.cbegin(); colour != counts.cend(); ++colour) {
        const double distance
            = std::abs(ColorContrast::luminance(colour.key()) - backgroundLuminance);
        if (distance > textDistance) {
            text = colour.key();
            textDistance = distance;
        }
    }
    return ColorContrast::ratio(text, background);
}

} // namespace ShownContrast
