#include "desktop_shell_screen.h"

#include "core/l10n/s.h"

using namespace Qt::StringLiterals;

DesktopShellScreen::DesktopShellScreen(AuthSession session, ScreenContext context, QWidget *parent)
    : SignedInScreen(S::u(u"Робочий стіл"_s), std::move(session), context, parent)
{
}
