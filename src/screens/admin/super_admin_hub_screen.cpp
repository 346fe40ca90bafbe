#include "super_admin_hub_screen.h"

#include "core/l10n/s.h"
#include "screens/app/screen_factory.h"
#include "screens/app/screen_navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

SuperAdminHubScreen::SuperAdminHubScreen(AuthSession session, Services services, QWidget *parent)
    : SignedInScreen(u"Super-Admin"_s, std::move(session), services.navigator, parent)
    , m_asEmployee(
          new QPushButton(S::u(u"УВІЙТИ ЯК РОЛЛЮ\n(водій / адмін / планер / логіст)"_s), this))
{
    addTitleAction(new GlobalAppBarActions(Qt::white, services.bar));
    ScreenNavigator *const navigator = &services.navigator;
    ScreenFactory *const screens = &services.screens;
    auto *section = new QLabel(S::u(u"🏢 Brenmoor — ви як працівник"_s), this);
    section->setStyleSheet(u"font-weight: bold;"_s);
    m_asEmployee->setObjectName(u"confirm"_s);
    const AuthSession home = this->session().resetContext();
    connect(m_asEmployee, &QPushButton::clicked, this, [navigator, screens, home] {
        navigator->push([screens, home] { return screens->brenmoorRolePick(home); });
    });
    contentLayout()->addSpacing(16);
    contentLayout()->addWidget(section);
    contentLayout()->addWidget(m_asEmployee);
    auto *simulation
        = new QPushButton(S::u(u"DEV СИМУЛЯЦІЯ\n(AUTO / маршрут / корекція без поля)"_s), this);
    simulation->setObjectName(u"devSimulation"_s);
    connect(simulation, &QPushButton::clicked, this, [navigator, screens] {
        navigator->push([screens] { return screens->devScenarios(); });
    });
    contentLayout()->addWidget(simulation, 0, Qt::AlignLeft);
}
