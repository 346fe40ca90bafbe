#include "auth_bootstrap_screen.h"

#include "core/app/app_shell_controller.h"
#include "core/app/session_bootstrap.h"
#include "home_screens.h"
#include "screen_navigator.h"
#include "screens/auth/login_screen.h"

#include <QTimer>
#include <QVBoxLayout>

AuthBootstrapScreen::AuthBootstrapScreen(ScreenContext context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_bootstrap(std::make_unique<SessionBootstrap>(context.root))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(m_bootstrap.get(), &SessionBootstrap::homeReady, this, &AuthBootstrapScreen::showHome);
    m_bootstrap->start();
    // The sign-in form, unless the window is signed in already.
    if (!m_child)
        setChild(std::make_unique<LoginScreen>(context));
}

AuthBootstrapScreen::~AuthBootstrapScreen() = default;

void AuthBootstrapScreen::setChild(std::unique_ptr<QWidget> child)
{
    if (m_child) {
        layout()->removeWidget(m_child);
        m_child->deleteLater();
    }
    m_child = child.release();
    m_child->setParent(this);
    layout()->addWidget(m_child);
    m_child->show();
}

void AuthBootstrapScreen::showHome(const HomeRoute &route)
{
    const ScreenContext context = m_context;
    setChild(ScreenNavigator::build(
        [&route, context] { return HomeScreens::buildSignedIn(route, context); }));
    // A restored home starts an update pass after its first frame.
    AppShellController *const shell = &m_context.shell;
    QTimer::singleShot(0, this, [shell] { shell->requestUpdatePass(); });
}
