#pragma once

#include "core/driver/driver_choices.h"
#include "core/driver/driver_chrome_tiles.h"
#include "core/driver/driver_status_bar_view.h"

#include <QColor>

// The colours of the meanings the driver's panels show.
class DriverPanelColors
{
public:
    // The ground of a choice in the driver's choosers, under its texts in their tones.
    static constexpr QRgb choiceGround = 0xFF263238;

    [[nodiscard]] static QColor of(DriverChromeTone tone);
    [[nodiscard]] static QColor of(DriverStatusTone tone);
    [[nodiscard]] static QColor of(DriverTone tone);
    // The translucent fills of a tile and of a chip in a colour, over the ground they lie on.
    [[nodiscard]] static QColor tileFill(const QColor &color);
    [[nodiscard]] static QColor chipFill(const QColor &color);
    // The style sheet of a tile in a colour: a faint fill and a border in it, text in it;
    // dimmed, the same in grey.
    [[nodiscard]] static QString tileStyle(const QColor &color, bool dimmed = false);
    // A chip: a rounded label with a faint fill and a border in its colour, its text in it.
    [[nodiscard]] static QString chipStyle(const QColor &color);
};
