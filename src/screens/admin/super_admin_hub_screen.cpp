#include "super_admin_hub_screen.h"

#include "core/l10n/s.h"
#include "screens/app/brenmoor_role_pick_screen.h"
#include "screens/app/global_app_bar_actions.h"
#include "screens/app/screen_navigator.h"
#include "screens/dev/dev_scenario_sim_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SuperAdminHubScreen::SuperAdminHubScreen(AuthSession session, ScreenContext context,
                                         QWidget *parent)
    : SignedInScreen(u"Super-Admin"_s, std::move(session), context, parent)
    , m_asEmployee(
          new QPushButton(S::u(u"УВІЙТИ ЯК РОЛЛЮ\n(водій / адмін / планер / логіст)"_s), this))
{
    addTitleAction(new GlobalAppBarActions(Qt::white, context));
    auto *section = new QLabel(S::u(u"🏢 Brenmoor — ви як працівник"_s), this);
    section->setStyleSheet(u"font-weight: bold;"_s);
    m_asEmployee->setObjectName(u"confirm"_s);
    const AuthSession home = this->session().resetContext();
    connect(m_asEmployee, &QPushButton::clicked, this, [context, home] {
        context.navigator.push(
            [context, home] { return std::make_unique<BrenmoorRolePickScreen>(home, context); });
    });
    contentLayout()->addSpacing(16);
    contentLayout()->addWidget(section);
    contentLayout()->addWidget(m_asEmployee);
    auto *simulation
        = new QPushButton(S::u(u"DEV СИМУЛЯЦІЯ\n(AUTO / маршрут / корекція без поля)"_s), this);
    simulation->setObjectName(u"devSimulation"_s);
    connect(simulation, &QPushButton::clicked, this, [context] {
        context.navigator.push(
            [context] { return std::make_unique<DevScenarioSimScreen>(context); });
    });
    contentLayout()->addWidget(simulation, 0, Qt::AlignLeft);
}
