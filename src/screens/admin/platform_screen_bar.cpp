/*
 * Builds an app bar whose back button replaces the top screen with a newly built hub, and adds the
 * shared actions in white.
 */
#include "platform_screen_bar.h"

#include "core/l10n/s.h"
#include "core/session/session_navigator.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

AppBar *platformScreenBar(const QString &title, const AuthSession &home,
                          const PlatformScreenServices &services, QWidget *screen)
{
    auto *bar = new AppBar(title, screen);
    ScreenNavigator *const navigator = &services.navigator;
    PlatformScreenOpener *const screens = &services.screens;
    const HomeRoute hub = SessionNavigator::backToHub(home);
    QObject::connect(bar->addLeadingButton(u"←"_s, S::u(u"Назад"_s)), &QToolButton::clicked, screen,
                     [navigator, screens, hub] {
                         // The inner closure keeps its own copies of the opener pointer and route,
                         // so it does not depend on the outer one, which goes with the screen's
                         // connection.
                         navigator->replaceTop([screens, hub] { return screens->home(hub); });
                     });
    bar->addAction(new GlobalAppBarActions(Qt::white, services.bar));
    return bar;
}
