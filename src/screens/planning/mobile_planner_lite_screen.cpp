/*
 * Stacks a title bar, a short hint and the route panel in one column without margins. The session
 * and the services go straight on to the panel, so this widget keeps no route state of its own;
 * its one action is the back button, which pops the navigator.
 */
#include "mobile_planner_lite_screen.h"

#include "core/l10n/s.h"
#include "planner_route_panel.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

MobilePlannerLiteScreen::MobilePlannerLiteScreen(AuthSession session,
                                                 PlannerRoutePanel::Services services,
                                                 ScreenNavigator &navigator, QWidget *parent)
    : QWidget(parent)
    , m_bar(new AppBar(S::u(u"Маршрут водія"_s), this))
    , m_panel(new PlannerRoutePanel(std::move(session), std::move(services), this))
{
    setObjectName(u"mobilePlannerLite"_s);
    m_bar->setBackground(QColor(0x21, 0x21, 0x21));
    // With the navigator as receiver, Qt drops the connection when either side is destroyed.
    connect(m_bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, &navigator,
            &ScreenNavigator::pop);
    auto *hint = new QLabel(
        S::u(u"Швидко виправити чергу в дорозі. Повний офіс — на компʼютері."_s), this);
    hint->setObjectName(u"plannerLiteHint"_s);
    hint->setWordWrap(true);
    hint->setStyleSheet(u"color: #9E9E9E; font-size: 12px; padding: 4px 16px;"_s);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_bar);
    column->addWidget(hint);
    // The only row with a stretch, so the panel takes the height left by the bar and the hint.
    column->addWidget(m_panel, 1);
}
