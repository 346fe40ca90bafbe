/*
 * Turns a session and a company into tabs, a company switch and a side drawer. The session decides
 * which tabs and drawer tiles exist, the Opener factory builds the widgets behind them, and the
 * navigator shows the screens they lead to. A company switch updates nothing in place but asks the
 * factory for a new panel. The navigator and the factory are held by reference and must outlive
 * the screen.
 */
#include "admin_panel_screen.h"

#include "core/l10n/s.h"
#include "core/session/session_navigator.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/drawer_tile.h"
#include "screens/chrome/screen_navigator.h"

#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The settings panels scroll, each with a margin of 16 around it.
QWidget *scrolled(std::unique_ptr<QWidget> panel)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    // The layout is already installed on the page, so adding the panel gives it a parent at once
    // and the released pointer has an owner.
    layout->addWidget(panel.release());
    layout->addStretch();
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(page);
    return area;
}

bool isSettings(AdminPanelLayout::Panel panel)
{
    using Panel = AdminPanelLayout::Panel;
    return panel == Panel::users || panel == Panel::carrier || panel == Panel::groupChat
        || panel == Panel::reporting || panel == Panel::messengers;
}

} // namespace

// The session is moved from here, so the later initialisers read m_session, which is declared, and
// therefore set, before the widgets.
AdminPanelScreen::AdminPanelScreen(QString companyId, AuthSession session, Services services,
                                   QWidget *parent)
    : QWidget(parent)
    , m_companyId(std::move(companyId))
    , m_session(std::move(session))
    , m_services(services)
    , m_bar(new AppBar(AdminPanelLayout::title(m_session), this))
    , m_switchBar(new LogisticsSwitchBar(m_session, services.companySwitch, this))
    , m_tabs(new QTabWidget(this))
{
    setObjectName(u"adminPanel"_s);
    connect(m_switchBar, &LogisticsSwitchBar::switched, this, &AdminPanelScreen::switchedTo);
    for (const AdminPanelLayout::Tab &tab : AdminPanelLayout::tabsFor(m_session, m_companyId))
        m_tabs->addTab(tabPage(tab), tab.label);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_switchBar);
    layout->addWidget(m_tabs, 1);
    // m_drawer has no value before this line, and the menu button below needs it as the receiver
    // of its click.
    m_drawer = new AppSideDrawer(m_session, drawerItems(), std::nullopt, services.drawer, this);
    connect(m_bar->addLeadingButton(u"☰"_s, S::u(u"Меню"_s)), &QToolButton::clicked, m_drawer,
            &AppSideDrawer::open);
}

QWidget *AdminPanelScreen::tabPage(const AdminPanelLayout::Tab &tab)
{
    std::unique_ptr<QWidget> panel = m_services.screens.adminSection(tab, m_companyId, m_session);
    // The key sits on the panel itself, even when a scroll area is wrapped around it and becomes
    // the tab's page.
    panel->setProperty("panelKey", tab.key);
    return isSettings(tab.panel) ? scrolled(std::move(panel)) : panel.release();
}

QList<QWidget *> AdminPanelScreen::drawerItems()
{
    // The tiles capture these pointers and a copy of the session, not this screen, so their
    // builders do not depend on it still existing.
    ScreenNavigator *const navigator = &m_services.navigator;
    AdminPanelScreen::Opener *const screens = &m_services.screens;
    const AuthSession session = m_session;
    QList<QWidget *> items;
    items << AppSideDrawer::tile(
        u"🔒"_s, S::u(u"Змінити пароль / PIN"_s), [navigator, screens, session] {
            navigator->push([screens, session] { return screens->passwordSettings(session); });
        });
    if (AdminPanelLayout::offersCmrList(session))
        items << AppSideDrawer::tile(
            u"📄"_s, S::u(u"📄 CMR (список)"_s), [navigator, screens, session] {
                navigator->push([screens, session] { return screens->cmrDocuments(session); });
            });
    if (AdminPanelLayout::offersHub(session))
        items << AppSideDrawer::tile(u"⚙"_s, u"Super-Admin Hub"_s, [navigator, screens, session] {
            const HomeRoute hub = SessionNavigator::backToHub(session);
            navigator->replaceTop([screens, hub] { return screens->home(hub); });
        });
    return items;
}

// The company comes from the new session, since m_companyId and m_session still hold the former
// one. The builder keeps its own copy of the session.
void AdminPanelScreen::switchedTo(const AuthSession &session)
{
    AdminPanelScreen::Opener *const screens = &m_services.screens;
    m_services.navigator.replaceTop(
        [screens, session] { return screens->adminPanel(session.companyId(), session); });
}
