/*
 * Tries to open a role and turns the outcome into a notice and a yes or no. The session is put
 * into its handed form for the launch, and ParallelRoleOpen decides what happens. Only when the
 * role is to open here does this code build anything: it pushes the role's home, under a bar with
 * a closing button, onto the navigator.
 */
#include "parallel_role_opener.h"

#include "app_bar.h"
#include "core/auth/app_roles.h"
#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "core/session/parallel_role_open.h"
#include "core/session/role_window_launch.h"
#include "core/session/session_handover.h"
#include "screen_navigator.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A role's home shown on top of the screen it was opened from; closing it goes back there.
std::unique_ptr<QWidget> homeOnTop(const HomeRoute &route, ScreenNavigator &navigator,
                                   ParallelRoleOpener::Opener &screens)
{
    auto frame = std::make_unique<QWidget>();
    frame->setObjectName(u"roleOnTop"_s);
    auto *bar
        = new AppBar(AppRoles::label(route.session.activeRole().value_or(QString())), frame.get());
    QObject::connect(bar->addLeadingButton(u"✕"_s, S::u(u"Закрити"_s)), &QToolButton::clicked,
                     &navigator, &ScreenNavigator::pop);
    auto *layout = new QVBoxLayout(frame.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    // The layout makes the frame the parent of the released home, so deleting the frame deletes
    // both.
    layout->addWidget(screens.home(route).release(), 1);
    return frame;
}

} // namespace

bool ParallelRoleOpener::open(const Services &services, const QString &role,
                              const AuthSession &session)
{
    RoleWindowLaunch launch(services.processes,
                            SessionHandover::handedForm(session, services.endpoint));
    const ParallelRoleOpen::Opening opening = ParallelRoleOpen(launch).open(role, session);
    Notices &notices = services.notices;
    switch (opening.outcome) {
    case ParallelRoleOpen::Opening::Outcome::Nothing:
        // Nothing was opened, and no notice is posted.
        return false;
    case ParallelRoleOpen::Opening::Outcome::AlreadyOpen:
        notices.post(S::u(u"Ця роль уже відкрита в цьому вікні"_s), noticeDuration);
        return false;
    case ParallelRoleOpen::Opening::Outcome::OpenedInWindow:
        notices.post(S::u(u"Відкрито окреме вікно"_s) + u": "_s + AppRoles::label(opening.role),
                     noticeDuration);
        return true;
    case ParallelRoleOpen::Opening::Outcome::OpenedHere: {
        // Read only for this outcome. The route is copied and the services are held by pointer,
        // because the builder may run after this call has returned; opening is gone by then, and
        // the services struct may be.
        const HomeRoute route = *opening.route;
        ScreenNavigator *const navigator = &services.navigator;
        ParallelRoleOpener::Opener *const screens = &services.screens;
        navigator->push(
            [route, navigator, screens] { return homeOnTop(route, *navigator, *screens); });
        notices.post(S::u(u"Окрема роль (повний екран)"_s) + u": "_s
                         + AppRoles::label(opening.role),
                     noticeDuration);
        return true;
    }
    }
    // Each case above returns. A new outcome needs a case of its own, since reaching this line is
    // undefined behaviour in a release build.
    Q_UNREACHABLE();
    return false;
}
