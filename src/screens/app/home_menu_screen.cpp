/*
 * Builds a home page from one session: an app bar on top, a centred body of text lines and buttons
 * under it, and a side drawer. The constructor does it all once, from the session it stores first;
 * nothing here rebuilds the page, so a changed session needs a new screen. Click handlers work on
 * copies of the session and on pointers to longer-lived objects, because the Services value is
 * gone once the constructor returns.
 */
#include "home_menu_screen.h"

#include "core/auth/app_roles.h"
#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/app_side_drawer.h"
#include "screens/chrome/drawer_tile.h"
#include "screens/chrome/parallel_roles_drawer_section.h"
#include "screens/chrome/screen_navigator.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

const QColor deepPurple{0x51, 0x2D, 0xA8};
const QColor red{0xD3, 0x2F, 0x2F};
const QColor green{0x66, 0xBB, 0x6A};

} // namespace

// The bar's title is read from m_session, not from the moved-from parameter, so m_session has to
// stay declared before m_bar.
HomeMenuScreen::HomeMenuScreen(AuthSession session, Services services, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_bar(new AppBar(titleFor(m_session), this))
{
    setObjectName(u"homeMenu"_s);
    m_bar->setBackground(m_session.isSuperAdmin() ? deepPurple : red);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_bar);
    layout->addWidget(buildBody(services), 1);
    m_drawer
        = new AppSideDrawer(m_session, drawerItems(services), std::nullopt, services.drawer, this);
    connect(m_bar->addLeadingButton(u"☰"_s, S::u(u"Меню"_s)), &QToolButton::clicked, m_drawer,
            &AppSideDrawer::open);
}

QString HomeMenuScreen::titleFor(const AuthSession &session)
{
    // The group admin test comes first, so a session that passes both tests would get the owner's
    // title, though the bar's colour still follows isSuperAdmin().
    if (session.isGroupAdmin())
        return S::u(u"Панель власника"_s);
    if (session.isSuperAdmin())
        return u"Admin (Super-Admin)"_s;
    return S::u(u"Панель менеджера"_s);
}

QList<QWidget *> HomeMenuScreen::drawerItems(const Services &services)
{
    const AuthSession session = m_session;
    const ParallelRoleOpener::Services roles = services.roles;
    QList<QWidget *> items;
    if (RoleAccess::hasDriver(session.roles())) {
        items << AppSideDrawer::tile(
            u"🚚"_s, S::u(u"Режим водія"_s),
            [roles, session] {
                ParallelRoleOpener::open(roles, AppRoles::driver.toString(), session);
            },
            green);
    }
    // These take the address of the objects the references name, so the pointers stay good after
    // services itself is gone.
    ScreenNavigator *const navigator = &services.navigator;
    HomeMenuScreen::Opener *const screens = &services.screens;
    items << AppSideDrawer::tile(
        u"🔒"_s, S::u(u"Змінити пароль / PIN"_s), [navigator, screens, session] {
            navigator->push([screens, session] { return screens->passwordSettings(session); });
        });
    if (session.hasMultipleRoles())
        items << new ParallelRolesDrawerSection(session, roles);
    return items;
}

QWidget *HomeMenuScreen::buildBody(const Services &services)
{
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addStretch();
    // Each line carries the name homeLine, by which shownLines() finds it again; a label added
    // without this helper is left out there.
    const auto line = [this, column](const QString &text, const QString &style) {
        auto *label = new QLabel(text, m_body);
        label->setObjectName(u"homeLine"_s);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        label->setStyleSheet(style);
        column->addWidget(label);
    };
    line(u"Вітаємо, +"_s + m_session.phone() + u"!"_s, u"font-size: 20px; font-weight: bold;"_s);
    line(m_session.rolesLabel(), u"color: #F2F2F2;"_s);
    line(u"Організація: "_s + m_session.companyId().toUpper(), u"color: #90A4AE;"_s);

    if (RoleAccess::hasDriver(m_session.roles())) {
        m_driverButton = new QPushButton(m_body);
        m_driverButton->setObjectName(u"confirm"_s);
        // With the driver role and another one the button promises a window of its own; with a
        // single role it names the driver mode.
        m_driverButton->setText(u"🚚  "_s
                                + (m_session.hasMultipleRoles() ? S::u(u"Водій (окреме вікно)"_s)
                                                                : S::u(u"Режим водія"_s)));
        const AuthSession session = m_session;
        const ParallelRoleOpener::Services roles = services.roles;
        connect(m_driverButton, &QPushButton::clicked, this, [roles, session] {
            ParallelRoleOpener::open(roles, AppRoles::driver.toString(), session);
        });
        column->addWidget(m_driverButton, 0, Qt::AlignHCenter);
    }
    // Access is judged by effectiveRoles(), while the driver button above goes by roles(). The
    // layout reparents the released widget to m_body, which then deletes it.
    if (RoleAccess::canOpenAdminPanel(m_session.effectiveRoles()))
        column->addWidget(services.screens.adminView(m_session).release(), 0, Qt::AlignHCenter);
    else
        line(S::u(u"Немає доступу до панелі керування."_s), u"color: #9E9E9E;"_s);
    column->addStretch();
    return m_body;
}

QStringList HomeMenuScreen::shownLines() const
{
    QStringList lines;
    // findChildren() goes through the children in the order they were added, which is the order on
    // screen here.
    for (const QLabel *label : m_body->findChildren<QLabel *>(u"homeLine"_s))
        lines << label->text();
    return lines;
}
