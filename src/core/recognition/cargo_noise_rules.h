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

    // A word printed as a label on a terminal paper or a weight plate (CONTAINER, GROSS ...),
    // also as read with a digit for a letter it looks like (GR0SS). Compact text.
    [[nodiscard]] static bool isLabelWord(QStringView compact);
    // A normalised line that holds a seal (after its label), a weight (kilograms or pounds, or
    // a number after a weight label) or a container number: its pieces belong to those, and
    // never make a plate.
    [[nodiscard]] static bool holdsSealWeightOrContainer(QStringView normalizedLine);
};
