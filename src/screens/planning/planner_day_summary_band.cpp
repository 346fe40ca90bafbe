/*
 * Shows a caption, five coloured counters and a footnote in a flowing line. The constructor makes
 * the chips without text, one per colour, and show() later writes the texts by position. The
 * counts come from the rows given to show(), the times from the totals, so a caller should pass
 * both from the same moment.
 */
#include "planner_day_summary_band.h"

#include "core/l10n/s.h"
#include "core/planning/fleet_day_summary.h"
#include "core/reports/fleet_day_timers.h"
#include "screens/places/centred_flow_layout.h"

#include <QColor>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

// The length of this list decides how many chips exist, and its order has to match the texts in
// show().
constexpr std::array<QRgb, 5> dayBandColors{0xFF42A5F5, 0xFFFFB300, 0xFF66BB6A, 0xFF26A69A,
                                            0xFFFFAB40};

// The border and the background are the text colour at lower opacity. For 0xFF42A5F5 the text is
// #42a5f5 and the background rgba(66, 165, 245, 0.15); fromRgb() disregards the leading alpha
// byte.
QString dayBandChipStyle(QRgb rgb)
{
    const QColor color = QColor::fromRgb(rgb);
    const auto tint = [&color](double opacity) {
        return u"rgba(%1, %2, %3, %4)"_s.arg(color.red())
            .arg(color.green())
            .arg(color.blue())
            .arg(opacity);
    };
    return u"color: %1; background: %2; border: 1px solid %3; border-radius: 8px; "
           "padding: 2px 8px; font-size: 12pt; font-weight: 600;"_s.arg(color.name(), tint(0.15),
                                                                        tint(0.45));
}

} // namespace

PlannerDaySummaryBand::PlannerDaySummaryBand(QWidget *parent)
    : QWidget(parent)
    , m_footnote(new QLabel(this))
{
    setObjectName(u"daySummary"_s);
    auto *flow = new CentredFlowLayout(this);
    auto *caption = new QLabel(S::u(u"Сьогодні / зараз"_s), this);
    caption->setStyleSheet(u"color: #90A4AE;"_s);
    flow->addWidget(caption);
    for (const QRgb color : dayBandColors) {
        auto *chip = new QLabel(this);
        chip->setStyleSheet(dayBandChipStyle(color));
        m_chips.append(chip);
        flow->addWidget(chip);
    }
    m_footnote->setStyleSheet(u"color: #90A4AE; font-size: 9pt;"_s);
    flow->addWidget(m_footnote);
}

// Fills the labels and leaves visibility to the caller, although the name hides QWidget::show().
// With 3 drivers on shift the first chip ends in ": 3"; the terminal and road chips add their time
// after a dot.
void PlannerDaySummaryBand::show(const QList<LiveDriverStatus> &rows,
                                 const FleetDayTimerTotals &totals)
{
    const FleetDaySummary summary = FleetDaySummary::of(rows);
    const QStringList texts{
        S::u(u"На зміні"_s) + u": "_s + QString::number(summary.onShift),
        S::u(u"На терміналі"_s) + u": "_s + QString::number(summary.atTerminal) + u" · "_s
            + totals.terminalLabel(),
        S::u(u"В дорозі"_s) + u": "_s + QString::number(summary.onRoad) + u" · "_s
            + totals.roadLabel(),
        S::u(u"З контейнером"_s) + u": "_s + QString::number(summary.withContainer),
        S::u(u"Шасі park"_s) + u": "_s + QString::number(summary.parkedChassis),
    };
    // Walks the chips, not the texts: a sixth colour without a sixth text would read past the end
    // of the list.
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips.at(i)->setText(texts.at(i));
    m_footnote->setText(FleetDaySummary::footnote(totals));
}

// Reads the labels themselves, so before the first show() it returns five empty strings.
QStringList PlannerDaySummaryBand::chipTexts() const
{
    QStringList texts;
    for (const QLabel *chip : m_chips)
        texts << chip->text();
    return texts;
}

QString PlannerDaySummaryBand::footnote() const
{
    return m_footnote->text();
}
