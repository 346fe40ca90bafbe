/*
 * Maps the tones of the driver's panels to colours, and turns a colour into style sheets for tiles
 * and chips. The three overloads of of() share some entries, so changing one of those changes
 * both. The style functions take their translucent fill from tileFill or chipFill and keep the
 * text in the full colour. Nothing here holds state.
 */
#include "driver_panel_colors.h"

using namespace Qt::StringLiterals;

namespace {

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

QColor DriverPanelColors::of(DriverChromeTone tone)
{
    switch (tone) {
    case DriverChromeTone::orange:
        return QColor(0xFF, 0x98, 0x00);
    case DriverChromeTone::blueGrey:
        return QColor(0x90, 0xA4, 0xAE);
    case DriverChromeTone::green:
        return QColor(0x66, 0xBB, 0x6A);
    case DriverChromeTone::red:
        return QColor(0xEF, 0x53, 0x50);
    case DriverChromeTone::purple:
        return QColor(0xCE, 0x93, 0xD8);
    }
    // The switch has no default, which lets the compiler warn when a new tone is not handled; a
    // value outside the enum ends up here.
    return Qt::white;
}

QColor DriverPanelColors::of(DriverStatusTone tone)
{
    switch (tone) {
    case DriverStatusTone::red:
        return QColor(0xEF, 0x53, 0x50);
    case DriverStatusTone::teal:
        return QColor(0x26, 0xA6, 0x9A);
    case DriverStatusTone::indigo:
        return QColor(0x79, 0x86, 0xCB);
    case DriverStatusTone::blue:
        return QColor(0x42, 0xA5, 0xF5);
    case DriverStatusTone::orange:
        return QColor(0xFF, 0x98, 0x00);
    case DriverStatusTone::grey:
        return QColor(0x9E, 0x9E, 0x9E);
    case DriverStatusTone::amber:
        return QColor(0xFF, 0xC1, 0x07);
    case DriverStatusTone::cyan:
        return QColor(0x26, 0xC6, 0xDA);
    case DriverStatusTone::deepPurple:
        return QColor(0xB3, 0x9D, 0xDB);
    }
    return Qt::white;
}

QColor DriverPanelColors::of(DriverTone tone)
{
    switch (tone) {
    case DriverTone::plain:
        return QColor(0xEC, 0xEF, 0xF1);
    case DriverTone::dim:
        return QColor(0x90, 0xA4, 0xAE);
    case DriverTone::green:
        // Taken from the chrome tones, so both greens stay the same when one is changed.
        return of(DriverChromeTone::green);
    case DriverTone::orange:
        return of(DriverStatusTone::orange);
    case DriverTone::deepOrange:
        return QColor(0xFF, 0x70, 0x43);
    // Lighter than the status tiles' red and teal: the choosers show these on a lighter ground.
    case DriverTone::red:
        return QColor(0xEF, 0x9A, 0x9A);
    case DriverTone::teal:
        return QColor(0x4D, 0xB6, 0xAC);
    case DriverTone::amber:
        return of(DriverStatusTone::amber);
    case DriverTone::grey:
        return of(DriverStatusTone::grey);
    }
    return Qt::white;
}

QColor DriverPanelColors::tileFill(const QColor &color)
{
    // Alpha runs to 255, so 40 is about 16 percent cover, against about 12 percent for a chip's
    // 30.
    return withAlpha(color, 40);
}

QColor DriverPanelColors::chipFill(const QColor &color)
{
    return withAlpha(color, 30);
}

QString DriverPanelColors::tileStyle(const QColor &color, bool dimmed)
{
    // Dimming drops the given colour altogether: grey replaces it in fill, border and text, and
    // the fill's alpha falls from 40 to 20.
    const QColor shown = dimmed ? QColor(0x61, 0x61, 0x61) : color;
    const QColor fill = dimmed ? withAlpha(shown, 20) : tileFill(shown);
    // The fill's red, green and blue serve the border as well, at a fixed alpha of 150. QLabel
    // inherits QFrame, so without the second rule the labels inside a tile would draw a fill and
    // border of their own.
    return u"QFrame { background-color: rgba(%1, %2, %3, %4);"
           " border: 1px solid rgba(%1, %2, %3, 150); border-radius: 10px; }"
           " QLabel { border: none; background: transparent; color: %5; }"_s.arg(fill.red())
               .arg(fill.green())
               .arg(fill.blue())
               .arg(fill.alpha())
               .arg(shown.name());
}

QString DriverPanelColors::chipStyle(const QColor &color)
{
    const QColor fill = chipFill(color);
    // %5 is used for border and text alike; name() leaves out alpha, so both are opaque.
    return u"QLabel { background-color: rgba(%1, %2, %3, %4); border: 1px solid %5;"
           " border-radius: 12px; padding: 4px 10px; color: %5; }"_s.arg(fill.red())
               .arg(fill.green())
               .arg(fill.blue())
               .arg(fill.alpha())
               .arg(color.name());
}
