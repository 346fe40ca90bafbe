#include "brenmoor_role_pick_screen.h"

#include "app_bar.h"
#include "core/app/session_navigator.h"
#include "core/auth/app_roles.h"
#include "core/l10n/s.h"
#include "global_app_bar_actions.h"
#include "home_screens.h"
#include "screen_navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The look of one role's button.
struct RoleMeta
{
    QString icon;
    QString label;
    QColor color;
};

RoleMeta metaOf(const QString &role)
{
    if (role == AppRoles::driver)
        return {u"🚚"_s, S::u(u"Термінал водія"_s), QColor(0x43, 0xA0, 0x47)};
    if (role == AppRoles::groupAdmin)
        return {u"🛡"_s, S::u(u"Адмін групи"_s), QColor(0xD3, 0x2F, 0x2F)};
    if (role == AppRoles::planner)
        return {u"📊"_s, AppRoles::label(role), QColor(0x1E, 0x88, 0xE5)};
    if (role == AppRoles::mechanic)
        return {u"🔧"_s, S::u(u"Механік"_s), QColor(0x8E, 0x24, 0xAA)};
    if (role == AppRoles::locationStaff)
        return {u"📍"_s, S::u(u"Співробітник локації (карта)"_s), QColor(0x00, 0x89, 0x7B)};
    return {u"👤"_s, AppRoles::label(role), QColor(0x75, 0x75, 0x75)};
}

// Every screen gives way to the route's home.
void showInstead(ScreenContext context, const HomeRoute &route)
{
    context.navigator.replaceAll([route, context] { return HomeScreens::build(route, context); });
}

} // namespace

BrenmoorRolePickScreen::BrenmoorRolePickScreen(AuthSession session, ScreenContext context,
                                               QWidget *parent)
    : QWidget(parent)
    , m_bar(new AppBar(u"Brenmoor · "_s + session.homeCompanyId().toUpper(), this))
{
    setObjectName(u"brenmoorRolePick"_s);
    const AuthSession home = session.resetContext();
    connect(m_bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, this,
            [context, home] { showInstead(context, SessionNavigator::backToHub(home)); });
    m_bar->addAction(new GlobalAppBarActions(Qt::white, context));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 24);
    body->setSpacing(12);
    auto *heading = new QLabel(S::u(u"Оберіть роль працівника brenmoor"_s), this);
    heading->setObjectName(u"title"_s);
    heading->setWordWrap(true);
    auto *phone = new QLabel(u'+' + session.phone(), this);
    phone->setStyleSheet(u"color: #9E9E9E;"_s);
    body->addWidget(heading);
    body->addWidget(phone);
    for (const QString &role : SessionNavigator::brenmoorRoles(session)) {
        const RoleMeta meta = metaOf(role);
        auto *button = new QPushButton(meta.icon + u"  "_s + meta.label, this);
        button->setProperty("role", role);
        button->setStyleSheet(u"QPushButton { background: %1; color: white; border: none; "
                              "padding: 14px; font-weight: bold; }"_s.arg(meta.color.name()));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString company = home.homeCompanyId();
        connect(button, &QPushButton::clicked, this, [context, home, company, role] {
            const HomeRoute route = SessionNavigator::openRole(home, company, role);
            context.navigator.replaceTop(
                [route, context] { return HomeScreens::build(route, context); });
        });
        m_roleButtons.append(button);
        body->addWidget(button);
    }
    body->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addLayout(body, 1);
}
