#include "driver_panel_colors.h"

using namespace Qt::StringLiterals;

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
        return QColor(0xAB, 0x47, 0xBC);
    }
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
        return QColor(0x95, 0x75, 0xCD);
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
        return of(DriverChromeTone::green);
    case DriverTone::orange:
        return of(DriverStatusTone::orange);
    case DriverTone::deepOrange:
        return QColor(0xFF, 0x70, 0x43);
    case DriverTone::red:
        return of(DriverStatusTone::red);
    case DriverTone::teal:
        return of(DriverStatusTone::teal);
    case DriverTone::amber:
        return of(DriverStatusTone::amber);
    case DriverTone::grey:
        return QColor(0x75, 0x75, 0x75);
    }
    return Qt::white;
}

QString DriverPanelColors::tileStyle(const QColor &color, bool dimmed)
{
    const QColor shown = dimmed ? QColor(0x61, 0x61, 0x61) : color;
    return u"QFrame { background-color: rgba(%1, %2, %3, %4);"
           " border: 1px solid rgba(%1, %2, %3, 150); border-radius: 10px; }"
           " QLabel { border: none; background: transparent; color: %5; }"_s.arg(shown.red())
               .arg(shown.green())
               .arg(shown.blue())
               .arg(dimmed ? 20 : 40)
               .arg(shown.name());
}

QString DriverPanelColors::chipStyle(const QColor &color)
{
    return u"QLabel { background-color: rgba(%1, %2, %3, 30); border: 1px solid %4;"
           " border-radius: 12px; padding: 4px 10px; color: %4; }"_s.arg(color.red())
               .arg(color.green())
               .arg(color.blue())
               .arg(color.name());
}
