#include "super_admin_hub_screen.h"

#include "core/l10n/s.h"
#include "screens/app/screen_navigator.h"
#include "screens/dev/dev_scenario_sim_screen.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SuperAdminHubScreen::SuperAdminHubScreen(AuthSession session, ScreenContext context,
                                         QWidget *parent)
    : SignedInScreen(u"Super-Admin"_s, std::move(session), context, parent)
{
    auto *simulation
        = new QPushButton(S::u(u"DEV СИМУЛЯЦІЯ\n(AUTO / маршрут / корекція без поля)"_s), this);
    simulation->setObjectName(u"devSimulation"_s);
    connect(simulation, &QPushButton::clicked, this, [context] {
        context.navigator.push(
            [context] { return std::make_unique<DevScenarioSimScreen>(context); });
    });
    contentLayout()->addWidget(simulation, 0, Qt::AlignLeft);
}
