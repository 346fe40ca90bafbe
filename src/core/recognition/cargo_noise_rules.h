#pragma once

#include <QStringView>

// Text on a photo of a truck, chassis or container door that is not the wanted number: the
// names of trailer makers and leasing firms, and what surrounds a plate (country codes,
// plate-frame advertising, weight-plate words).
class CargoNoiseRules
{
public:
    // A maker's or leasing firm's name, or a long line without digits; never a line that is a
    // plate.
    [[nodiscard]] static bool isLeasingOrBrandNoise(QStringView text);
    // A lone country code, a frame or weight-plate word, brand noise, a long line without
    // digits or a number of one to three digits.
    [[nodiscard]] static bool isFrameNoise(QStringView text);
};
