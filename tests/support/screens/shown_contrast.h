#pragma once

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

inline double luminance(QRgb rgb)
{
    const auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb))
        + 0.0722 * channel(qBlue(rgb));
}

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
    const double backgroundLuminance = luminance(background);
    double text = backgroundLuminance;
    for (auto colour = counts.cbegin(); colour != counts.cend(); ++colour) {
        const double l = luminance(colour.key());
        if (std::abs(l - backgroundLuminance) > std::abs(text - backgroundLuminance))
            text = l;
    }
    return (std::max(text, backgroundLuminance) + 0.05)
        / (std::min(text, backgroundLuminance) + 0.05);
}

} // namespace ShownContrast
