#include "driver_screen.h"

#include "core/auth/app_roles.h"
#include "screens/workspace/driver_workspace_section.h"

#include <QVBoxLayout>

DriverScreen::DriverScreen(AuthSession session, ScreenContext context, QWidget *parent)
    : SignedInScreen(AppRoles::label(AppRoles::driver.toString()), std::move(session), context,
                     parent)
    , m_workspace(new DriverWorkspaceSection(this->session(), context, this))
{
    contentLayout()->addWidget(m_workspace);
}
