/*
 * Paints a trip state as a coloured, rounded label. The constructor takes one colour from colorOf
 * and derives text, fill and border from it in a single style sheet. That happens once, so a
 * changed state needs a new chip.
 */
#include "planner_status_chip.h"

#include "core/platform/color_contrast.h"

using namespace Qt::StringLiterals;

PlannerStatusChip::PlannerStatusChip(const QString &label, TripState state, bool awaiting,
                                     QRgb ground, QWidget *parent)
    : QLabel(label, parent)
    , m_color(colorOf(state, awaiting))
{
    setObjectName(u"statusChip"_s);
    const auto tint = [this](double opacity) {
        return u"rgba(%1, %2, %3, %4)"_s.arg(m_color.red())
            .arg(m_color.green())
            .arg(m_color.blue())
            .arg(opacity);
    };
    // name() writes the fill as #RRGGBB without alpha, so the tint has to be blended with the
    // ground first; the border keeps its alpha through rgba().
    QColor fillTint = m_color;
    fillTint.setAlphaF(0.18f);
    const QColor fill = QColor::fromRgb(ColorContrast::over(fillTint.rgba(), ground));
    setStyleSheet(
        u"QLabel#statusChip { color: %1; background: %2; border: 1px solid %3; "
        "border-radius: 6px; padding: 2px 8px; font-size: 12pt; font-weight: 600; }"_s.arg(
            m_color.name(), fill.name(), tint(0.5)));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

QColor PlannerStatusChip::colorOf(TripState state, bool awaiting)
{
    // Awaiting wins over the state: shiftActive with awaiting set gives FF6D00, not 42A5F5.
    if (awaiting)
        return QColor::fromRgb(awaitingColor);
    switch (state) {
    case TripState::idle:
    case TripState::tripFinished:
        return QColor::fromRgb(0xFF4A4A4A);
    case TripState::shiftActive:
        return QColor::fromRgb(0xFF42A5F5);
    case TripState::coupled:
        return QColor::fromRgb(0xFFFFB300);
    case TripState::withContainer:
        return QColor::fromRgb(0xFF66BB6A);
    case TripState::inQueue:
        return QColor::fromRgb(0xFFAB47BC);
    case TripState::unavailable:
        return QColor::fromRgb(0xFF78909C);
    case TripState::awaitingTask:
        return QColor::fromRgb(awaitingColor);
    }
    // Reached only by a value outside the cases above.
    return QColor::fromRgb(0xFF4A4A4A);
}
