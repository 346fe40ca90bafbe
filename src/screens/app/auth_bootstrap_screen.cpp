/*
 * Holds one child at a time and swaps it: the sign-in form, then the home that SessionBootstrap
 * reports through homeReady. Both come from the Opener, and setChild owns the exchange.
 */
#include "auth_bootstrap_screen.h"

#include "core/app/app_shell_controller.h"
#include "screens/chrome/screen_navigator.h"

#include <QTimer>
#include <QVBoxLayout>

AuthBootstrapScreen::AuthBootstrapScreen(Services services, QWidget *parent)
    : QWidget(parent)
    , m_shell(services.shell)
    , m_screens(services.screens)
    , m_bootstrap(std::make_unique<SessionBootstrap>(services.bootstrap))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_bootstrap.get(), &SessionBootstrap::homeReady, this, &AuthBootstrapScreen::showHome);
    // Started after the connection, since homeReady may come from within this call; m_child is
    // then already set and no form is built.
    m_bootstrap->start();
    // The sign-in form, unless the window is signed in already.
    if (!m_child)
        setChild(m_screens.login());
}

AuthBootstrapScreen::~AuthBootstrapScreen() = default;

void AuthBootstrapScreen::setChild(std::unique_ptr<QWidget> child)
{
    if (m_child) {
        layout()->removeWidget(m_child);
        // Deleted later because the old child's own code may still be running.
        m_child->deleteLater();
    }
    m_child = child.release();
    m_child->setParent(this);
    layout()->addWidget(m_child);
    m_child->show();
}

void AuthBootstrapScreen::showHome(const HomeRoute &route)
{
    AuthBootstrapScreen::Opener *const screens = &m_screens;
    setChild(ScreenNavigator::build([&route, screens] { return screens->signedInHome(route); }));
    // A restored home starts an update pass after its first frame.
    AppShellController *const shell = &m_shell;
    // Dropped if this screen is destroyed before the timer fires.
    QTimer::singleShot(0, this, [shell] { shell->requestUpdatePass(); });
}
