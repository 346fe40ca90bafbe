#include "super_admin_hub_screen.h"

using namespace Qt::StringLiterals;

SuperAdminHubScreen::SuperAdminHubScreen(AuthSession session, ScreenContext context,
                                         QWidget *parent)
    : SignedInScreen(u"Super-Admin"_s, std::move(session), context, parent)
{
}
