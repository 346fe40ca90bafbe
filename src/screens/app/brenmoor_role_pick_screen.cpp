/*
 * Lists the roles SessionNavigator finds for the session as coloured buttons and turns a click
 * into a HomeRoute, whose screen the Opener builds. A picked role replaces only the top screen,
 * while the back arrow replaces them all with the hub. Both routes start from the same reset
 * session, not from the one passed in.
 */
#include "brenmoor_role_pick_screen.h"

#include "core/auth/app_roles.h"
#include "core/l10n/s.h"
#include "core/session/session_navigator.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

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

// Roles without a branch of their own fall through to the grey entry at the end, so a new role
// still gets a usable button with the label AppRoles gives it.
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

} // namespace

BrenmoorRolePickScreen::BrenmoorRolePickScreen(const AuthSession &session, Services services,
                                               QWidget *parent)
    : QWidget(parent)
    , m_bar(new AppBar(u"Brenmoor · "_s + session.homeCompanyId().toUpper(), this))
{
    setObjectName(u"brenmoorRolePick"_s);
    const AuthSession home = session.resetContext();
    // These are the addresses of the objects the services refer to, not of the parameter, so the
    // handlers can use them after the constructor returns. Both objects have to outlive this
    // screen.
    ScreenNavigator *const navigator = &services.navigator;
    BrenmoorRolePickScreen::Opener *const screens = &services.screens;
    // Every screen gives way to the hub.
    connect(m_bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, this,
            [navigator, screens, home] {
                const HomeRoute hub = SessionNavigator::backToHub(home);
                navigator->replaceAll([screens, hub] { return screens->home(hub); });
            });
    m_bar->addAction(new GlobalAppBarActions(Qt::white, services.bar));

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
        // Keeps the role readable on the button itself, apart from its translated label.
        button->setProperty("role", role);
        // name() gives the colour as #rrggbb: the driver's 0x43, 0xA0, 0x47 becomes "background:
        // #43a047".
        button->setStyleSheet(u"QPushButton { background: %1; color: white; border: none; "
                              "padding: 14px; font-weight: bold; }"_s.arg(meta.color.name()));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        const QString &company = home.homeCompanyId();
        // Captured by value, so company is copied as a string although it is a reference here, and
        // each button keeps its own role after the loop has moved on.
        connect(button, &QPushButton::clicked, this, [navigator, screens, home, company, role] {
            const HomeRoute route = SessionNavigator::openRole(home, company, role);
            navigator->replaceTop([screens, route] { return screens->home(route); });
        });
        m_roleButtons.append(button);
        body->addWidget(button);
    }
    body->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    // The stretch of 1 gives the body all the height the bar leaves.
    layout->addLayout(body, 1);
}
