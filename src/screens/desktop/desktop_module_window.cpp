#include "desktop_module_window.h"

using namespace Qt::StringLiterals;

DesktopModuleWindow::DesktopModuleWindow(AuthSession session, QString moduleId,
                                         ScreenContext context, QWidget *parent)
    : SignedInScreen(u"Trabbet · "_s + moduleId, std::move(session), context, parent)
    , m_moduleId(std::move(moduleId))
{
}
