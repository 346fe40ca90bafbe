/*
 * Runs the desktop shell around one piece of state, the selected app id: empty means the home
 * grid, otherwise that app shows in place. Clicks, the back button, a company switch and a new
 * badge count change state and then call refresh, which rebuilds the top bar, updates the tiles
 * and picks the visible page. The app screen is kept while its company and app stay the same.
 * Screens outside the shell go through the navigator.
 */
#include "desktop_shell_screen.h"

#include "core/app/desktop_window_launch.h"
#include "core/auth/role_access.h"
#include "core/catalog/desk_apps.h"
#include "core/catalog/desk_counts.h"
#include "core/l10n/s.h"
#include "core/session/session_handover.h"
#include "core/session/session_navigator.h"
#include "desk_module_screens.h"
#include "desktop_home_grid.h"
#include "screens/chrome/drawer_tile.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/theme/app_theme.h"
#include "screens/widgets/load_failure_notice.h"
#include "shell_top_bar.h"

#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

// The badge count is looked up from m_services and m_session, so both must stay declared before
// m_mechanicBadge.
DesktopShellScreen::DesktopShellScreen(AuthSession session, Services services, QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_services(std::move(services))
    , m_mechanicBadge(&m_services.modules.counts.openMaintenanceReports(m_session.companyId()))
    , m_layout(new QVBoxLayout(this))
    , m_body(new QStackedWidget(this))
    , m_grid(new DesktopHomeGrid(m_body))
    , m_badgeLoadFailure(new LoadFailureNotice(this))
{
    setObjectName(u"desktopShell"_s);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // A placeholder without a title: refresh at the end replaces an existing bar in the layout, so
    // one has to be there first.
    m_topBar = new ShellTopBar(m_session, {}, false, m_services.roles, this);
    m_switchBar = buildSwitchBar();
    m_layout->addWidget(m_topBar);
    m_layout->addWidget(m_switchBar);
    m_layout->addWidget(m_badgeLoadFailure);
    m_layout->addWidget(m_body, 1);
    m_badgeLoadFailure->hide();
    // Retry starts a new read, and the change it reports comes back through showBadgeRead, which
    // shows or hides the notice.
    connect(m_badgeLoadFailure, &LoadFailureNotice::retryRequested, m_mechanicBadge,
            &DeskCount::reload);
    connect(m_mechanicBadge, &DeskCount::changed, this, &DesktopShellScreen::showBadgeRead);
    m_body->addWidget(m_grid);
    connect(m_grid, &DesktopHomeGrid::openRequested, this, &DesktopShellScreen::openApp);
    connect(m_grid, &DesktopHomeGrid::openHereRequested, this, &DesktopShellScreen::openAppHere);
    m_drawer = new AppSideDrawer(m_session, drawerItems(),
                                 u"Trabbet · "_s + PlatformInfo::label() + u" · "_s
                                     + m_session.rolesLabel(),
                                 m_services.drawer, this);
    refresh();
}

QList<QWidget *> DesktopShellScreen::drawerItems()
{
    QList<QWidget *> items;
    items << AppSideDrawer::tile(u"⌂"_s, S::u(u"Головний екран"_s), [this] { goHome(); });
    items << AppSideDrawer::tile(u"🔒"_s, S::u(u"Змінити пароль / PIN"_s), [this] {
        // Points at the opener itself, not at this shell. With the copied session, the factory
        // given to the navigator needs nothing of the shell, but the opener must outlive it. The
        // passes entry and goHome do the same.
        DesktopShellScreen::Opener *const screens = &m_services.screens;
        const AuthSession session = m_session;
        m_services.navigator.push(
            [screens, session] { return screens->passwordSettings(session); });
    });
    items << AppSideDrawer::tile(u"🪪"_s, S::u(u"Перепустки (Cargo Card / Alfapass)"_s), [this] {
        DesktopShellScreen::Opener *const screens = &m_services.screens;
        const AuthSession session = m_session;
        m_services.navigator.push([screens, session] { return screens->passesMenu(session); });
    });
    // Offered only to roles that may open the administration panel. It opens the CMR app in place,
    // never in a window.
    if (RoleAccess::canOpenAdminPanel(m_session.effectiveRoles()))
        items << AppSideDrawer::tile(u"✚"_s, S::u(u"📄 Створити CMR"_s),
                                     [this] { openAppHere(u"cmr"_s); });
    return items;
}

LogisticsSwitchBar *DesktopShellScreen::buildSwitchBar()
{
    auto *bar = new LogisticsSwitchBar(m_session, m_services.companySwitch, this);
    connect(bar, &LogisticsSwitchBar::switched, this, &DesktopShellScreen::switchedTo);
    return bar;
}

// The app screen stays alive behind the grid after going home, so a non-null m_app alone does not
// mean that it is visible.
QWidget *DesktopShellScreen::shownApp() const
{
    return m_body->currentWidget() == m_grid ? nullptr : m_app;
}

void DesktopShellScreen::openApp(const QString &appId)
{
    // Only modules have a window of their own; any other app would open a window that cannot
    // show it.
    if (DeskApps::isModule(appId)) {
        // The new process receives the session in its handed form together with the endpoint. If
        // the launch reports failure, control falls through and the app opens here, so the click
        // still has an effect.
        DesktopWindowLaunch launch(m_services.processes,
                                   SessionHandover::handedForm(m_session, m_services.endpoint));
        if (launch.openModuleWindow(appId))
            return;
    }
    openAppHere(appId);
}

void DesktopShellScreen::openAppHere(const QString &appId)
{
    m_selected = appId;
    refresh();
}

// Only the selection is cleared. The app's widget remains in the stack, and opening the same app
// again under the same company brings it back as it was left.
void DesktopShellScreen::showHome()
{
    m_selected.reset();
    refresh();
}

// A super-administrator who entered a role came from the hub: home is the hub again.
void DesktopShellScreen::goHome()
{
    if (!m_session.returnsToHub()) {
        showHome();
        return;
    }
    // Replaces the shell on top of the navigator instead of pushing over it, so the hub does not
    // pile up above the role that was left.
    DesktopShellScreen::Opener *const screens = &m_services.screens;
    const HomeRoute hub = SessionNavigator::backToHub(m_session);
    m_services.navigator.replaceTop([screens, hub] { return screens->home(hub); });
}

// Takes over the new session and returns to the grid. The session must be set before the new
// switch bar is built and before refresh, as both read it.
void DesktopShellScreen::switchedTo(const AuthSession &session)
{
    m_session = session;
    m_selected.reset();
    // The bar is built for one session; the one that asked goes once its signal is done.
    LogisticsSwitchBar *const previous = m_switchBar;
    m_switchBar = buildSwitchBar();
    m_layout->replaceWidget(previous, m_switchBar);
    previous->hide();
    previous->deleteLater();
    refresh();
}

int DesktopShellScreen::mechanicBadge() const
{
    // 0 until a first value has been read, which the tiles treat as no badge.
    return m_mechanicBadge->value().value_or(0);
}

// Safe to repeat: unchanged tiles and an app with an unchanged key are kept, and only the top bar
// is new each time.
void DesktopShellScreen::refresh()
{
    // The list is built first because it decides whether the selection still holds, and the bar,
    // the tiles and the page all depend on that.
    const QList<DeskApp> apps = DeskApps::appsFor(m_session, mechanicBadge());
    const auto selected
        = std::ranges::find_if(apps, [this](const DeskApp &app) { return m_selected == app.id; });
    // An app the session no longer lists (after a company or role change) gives way to the grid.
    if (selected == apps.end())
        m_selected.reset();

    ShellTopBar *const previousBar = m_topBar;
    // The iterator is dereferenced only while m_selected is set. The check above clears the
    // selection when the iterator is at the end, so it is valid here.
    m_topBar = new ShellTopBar(m_session, m_selected ? selected->title : S::u(u"Робочий стіл"_s),
                               m_selected.has_value(), m_services.roles, this);
    connect(m_topBar, &ShellTopBar::backRequested, this, &DesktopShellScreen::showHome);
    connect(m_topBar, &ShellTopBar::menuRequested, this, [this] { m_drawer->open(); });
    m_layout->replaceWidget(previousBar, m_topBar);
    // It may be the bar whose button asked for this.
    previousBar->hide();
    previousBar->deleteLater();

    // Updated even while an app covers the grid, so the tiles are current when the user comes
    // back.
    m_grid->setApps(apps);
    if (m_selected)
        showSelectedApp(*m_selected);
    else
        m_body->setCurrentWidget(m_grid);
}

// Expects an id that refresh has just found among the session's apps, as the built screen is used
// without a null check.
void DesktopShellScreen::showSelectedApp(const QString &appId)
{
    // For company "acme" and app "map" the key is "desk-acme-map". A refresh caused by the badge
    // leaves it unchanged, so the open app keeps its state.
    const QString key = u"desk-"_s + m_session.companyId() + u'-' + appId;
    if (key != m_shownKey || !m_app) {
        // Deleting the widget also removes it from the stack, which therefore holds at most the
        // grid and one app. Deleting nullptr on the first call does nothing.
        delete m_app;
        const AuthSession session = m_session;
        // Points into this shell's own services, so the factory is valid only as long as the shell
        // is.
        const DeskModuleScreens::Services *const modules = &m_services.modules;
        m_app = ScreenNavigator::build([appId, session, modules] {
                    return DeskModuleScreens::inPlace(appId, session, *modules);
                }).release();
        // One company switch per window: the shell's. An app's own (the administration panel's)
        // would replace the whole shell by the app.
        for (LogisticsSwitchBar *own : m_app->findChildren<LogisticsSwitchBar *>())
            own->hide();
        m_body->addWidget(m_app);
        m_shownKey = key;
    }
    m_body->setCurrentWidget(m_app);
}

void DesktopShellScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget can be shown many times, for instance after being hidden; the flag limits the
    // automatic read to the first.
    if (m_badgeRequested)
        return;
    m_badgeRequested = true;
    // After the first frame, once.
    QTimer::singleShot(0, this, [this] { m_mechanicBadge->reload(); });
}

// Runs on each change of the count, after success and failure alike. The notice follows the
// outcome, and refresh brings the number to the tiles.
void DesktopShellScreen::showBadgeRead()
{
    m_badgeLoadFailure->setVisible(m_mechanicBadge->failed());
    refresh();
}
