/*
 * Describes the dark look twice, as a palette and as a style sheet, and puts both on the
 * application together with the Fusion style and the wheel filter. The palette reads the Colors
 * constants while the style sheet spells its colours out, so a changed colour has to be changed in
 * both. The remaining functions stand apart from that path: they keep no state and compute a
 * colour pair, a colour text or a font from their arguments.
 */
#include "app_theme.h"
#include "wheel_needs_focus.h"

#include <QApplication>
#include <QStyleFactory>

#include <algorithm>

using namespace Qt::StringLiterals;

AppTheme::TextOnGround AppTheme::notice(NoticeTone tone)
{
    switch (tone) {
    case NoticeTone::success:
        return {Colors::onSurface, 0xFF2E7D32};
    case NoticeTone::warning:
        // Light text does not stand out from orange.
        return {Colors::onPrimary, 0xFFEF6C00};
    case NoticeTone::failure:
        return {Colors::onSurface, 0xFFC62828};
    case NoticeTone::plain:
        break;
    }
    // Reached by the plain tone and also by a value outside the enum, so the result is a readable
    // pair in either case.
    return {Colors::onSurface, Colors::raised};
}

QString AppTheme::cssColor(QRgb color)
{
    // fromRgb ignores the alpha byte and name() gives six lower-case digits, so 0xFFFFB300 becomes
    // "#FFB300".
    return QColor::fromRgb(color).name().toUpper();
}

QFont AppTheme::scaled(QFont font, qreal factor)
{
    // pixelSize() is -1 for a font sized in points. Pixel sizes are whole numbers, so 14 at factor
    // 1.25 gives 17.5 and rounds to 18; the floor of 1 keeps a small factor from rounding to 0,
    // which Qt rejects.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * factor)));
    else
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

QPalette AppTheme::darkPalette()
{
    QPalette palette;
    const auto set = [&palette](QPalette::ColorRole role, QRgb color) {
        palette.setColor(role, QColor::fromRgba(color));
    };
    set(QPalette::Window, Colors::page);
    set(QPalette::WindowText, Colors::onSurface);
    set(QPalette::Base, Colors::raised);
    set(QPalette::AlternateBase, Colors::surface);
    set(QPalette::Text, Colors::onSurface);
    set(QPalette::PlaceholderText, Colors::muted);
    set(QPalette::Button, Colors::raised);
    set(QPalette::ButtonText, Colors::onSurface);
    set(QPalette::BrightText, Colors::error);
    set(QPalette::Highlight, Colors::primary);
    set(QPalette::HighlightedText, Colors::onPrimary);
    set(QPalette::Link, Colors::secondary);
    set(QPalette::ToolTipBase, Colors::raised);
    set(QPalette::ToolTipText, Colors::onSurface);
    set(QPalette::Light, Colors::outline);
    set(QPalette::Mid, Colors::outline);
    set(QPalette::Dark, Colors::background);
    // Setting a role without a group writes it to all the groups, so these disabled colours must
    // come after the general ones or they would be overwritten.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, QColor::fromRgba(Colors::muted));
    }
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor::fromRgba(Colors::disabled));
    return palette;
}

QString AppTheme::styleSheet()
{
    // Roles of buttons by object name: "confirm" raised green, "text" blue text only,
    // "outlined" blue outline; fields filled with an outline that turns amber on focus.
    return uR"(
QWidget { font-size: 14px; }
QDialog { background: #2A2A2A; }
QLineEdit {
    background: #2A2A2A; border: 1px solid #4A4A4A; border-radius: 8px; padding: 8px;
    selection-background-color: rgba(66, 165, 245, 0x55);
}
QLineEdit:focus { border: 1.5px solid #FFB300; }
QPushButton {
    background: #2A2A2A; color: #F2F2F2; border: 1px solid #4A4A4A; border-radius: 8px;
    padding: 8px 16px;
}
QPushButton:disabled { background: #3A3A3A; color: #90A4AE; }
QPushButton#confirm { background: #66BB6A; color: #0D1F12; border: none; font-weight: bold; }
QPushButton#confirm:disabled { background: #3A3A3A; color: #90A4AE; }
QPushButton#text { background: transparent; color: #42A5F5; border: none; }
QPushButton#outlined { background: transparent; color: #42A5F5; border: 1px solid #42A5F5; }
QCheckBox::indicator:checked { background: #66BB6A; border: 1px solid #66BB6A; }
QCheckBox::indicator:unchecked { background: #2A2A2A; border: 1px solid #4A4A4A; }
QProgressBar { background: #2A2A2A; border: none; border-radius: 3px; height: 6px; }
QProgressBar::chunk { background: #FFB300; }
QListWidget { background: #1A1A1A; border: 1px solid #4A4A4A; border-radius: 10px; }
QListWidget::item { padding: 8px; }
QListWidget::item:selected { background: rgba(255, 179, 0, 0x33); color: #FFB300; }
QLabel#muted { color: #90A4AE; font-size: 12px; }
QLabel#title { font-size: 20px; font-weight: bold; }
QLabel#dialogTitle { font-size: 18px; font-weight: bold; }
)"_s;
}

void AppTheme::apply(QApplication &application)
{
    // The application takes ownership of the created style. The palette covers what the style
    // sheet does not name.
    application.setStyle(QStyleFactory::create(u"Fusion"_s));
    application.setPalette(darkPalette());
    application.setStyleSheet(styleSheet());
    // A repeated call finds the filter already installed as a child of the application and adds no
    // second one.
    WheelNeedsFocus::install(application);
}
