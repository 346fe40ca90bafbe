#pragma once

#include "core/platform/notices.h"

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

class QApplication;

// The one dark theme of the program: the palette of its colour roles and the style sheet of its
// controls, applied once to the application.
class AppTheme
{
public:
    struct Colors
    {
        static constexpr QRgb primary = 0xFFFFB300; // amber: focus, progress, selection
        static constexpr QRgb onPrimary = 0xFF1A1200;
        static constexpr QRgb secondary = 0xFF42A5F5; // blue: text and outlined buttons, icons
        static constexpr QRgb onSecondary = 0xFF0A1929;
        static constexpr QRgb tertiary = 0xFF66BB6A; // green: confirming buttons, switches on
        static constexpr QRgb onTertiary = 0xFF0D1F12;
        static constexpr QRgb error = 0xFFEF5350;
        static constexpr QRgb background = 0xFF121212;
        static constexpr QRgb page = 0xFF0F0F0F;
        static constexpr QRgb surface = 0xFF1A1A1A;
        static constexpr QRgb onSurface = 0xFFF2F2F2;
        static constexpr QRgb raised = 0xFF2A2A2A; // cards, dialogs, fields, menus
        static constexpr QRgb outline = 0xFF4A4A4A;
        static constexpr QRgb muted = 0xFF90A4AE; // labels, hints, small text
        static constexpr QRgb disabled = 0xFF3A3A3A;
    };

    // A text colour and the ground it is drawn on.
    struct TextOnGround
    {
        QRgb text = 0;
        QRgb ground = 0;
    };

    // Boxes that stand out from the dark page in pale colours of their own, whatever the
    // theme's text colour.
    struct Boxes
    {
        // A password shown once: dark brown on pale amber, framed in amber.
        static constexpr TextOnGround password{0xFF3E2723, 0xFFFFF8E1};
        static constexpr QRgb passwordFrame = Colors::primary;
        // A note that informs: dark blue on pale blue, framed in light blue.
        static constexpr TextOnGround info{0xFF0D47A1, 0xFFE3F2FD};
        static constexpr QRgb infoFrame = 0xFF90CAF9;
        // A count that waits for the user, on a tile or a bar: white on red.
        static constexpr TextOnGround badge{0xFFFFFFFF, 0xFFC62828};
    };

    // The text of a line on the page that tells how an action went.
    struct Outcome
    {
        static constexpr QRgb success = Colors::tertiary;
        static constexpr QRgb failure = 0xFFE65100;
    };

    // A notice at the bottom of the window in its tone: green, orange, red, or the raised grey.
    [[nodiscard]] static TextOnGround notice(NoticeTone tone);
    // "#RRGGBB" of an opaque colour, for style sheets, in capitals as they are written.
    [[nodiscard]] static QString cssColor(QRgb color);

    // The font at factor times its size, whether a style sheet gave that size in pixels or in
    // points (a pixel-sized font has no point size to multiply).
    [[nodiscard]] static QFont scaled(QFont font, qreal factor);

    [[nodiscard]] static QPalette darkPalette();
    [[nodiscard]] static QString styleSheet();
    // The Fusion style with the dark palette and the style sheet; drop-downs and spin boxes
    // take the wheel only when focused.
    static void apply(QApplication &application);
};

// Whether the screen is a tablet's: its shorter side is at least 600 logical pixels.
class FormFactor
{
public:
    [[nodiscard]] static bool isTablet(double shorterSide) { return shorterSide >= 600; }
};

// The name of the platform as the desktop shows it.
class PlatformInfo
{
public:
    [[nodiscard]] static QString label() { return QStringLiteral("Windows"); }
};
