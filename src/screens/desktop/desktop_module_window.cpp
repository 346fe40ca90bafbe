/*
 * Builds the content of a module window once, in the constructor: a bar with title and company
 * above the module's screen. The screen comes from DeskModuleScreens::inWindow; if that gives
 * none, a centred label names the unknown id instead.
 */
#include "desktop_module_window.h"

#include "core/catalog/desk_apps.h"
#include "core/l10n/s.h"
#include "desk_module_screens.h"
#include "screens/chrome/app_bar.h"
#include "screens/chrome/screen_navigator.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The title is read from m_moduleId, since the parameter has been moved from by then. This relies
// on m_moduleId being declared before m_bar.
DesktopModuleWindow::DesktopModuleWindow(AuthSession session, QString moduleId,
                                         const DeskModuleScreens::Services &modules,
                                         QWidget *parent)
    : QWidget(parent)
    , m_session(std::move(session))
    , m_moduleId(std::move(moduleId))
    , m_bar(new AppBar(u"Trabbet · "_s + DeskApps::moduleTitle(m_moduleId), this))
{
    setObjectName(u"moduleWindow"_s);
    auto *company = new QLabel(m_session.companyId().toUpper());
    company->setObjectName(u"companyChip"_s);
    m_bar->addAction(company);
    const AuthSession scoped = m_session;
    const QString id = m_moduleId;
    // The factory captures copies of the id, session and services, so it depends neither on this
    // window's members nor on the caller's reference.
    m_body = ScreenNavigator::build([id, scoped, modules]() -> std::unique_ptr<QWidget> {
                 if (auto screen = DeskModuleScreens::inWindow(id, scoped, modules))
                     return screen;
                 auto unknown = std::make_unique<QLabel>(S::u(u"Невідомий модуль: "_s) + id);
                 unknown->setObjectName(u"unknownModule"_s);
                 unknown->setAlignment(Qt::AlignCenter);
                 return unknown;
             }).release();
    // release() gave up the unique_ptr's ownership; from here on the window deletes the screen as
    // its child.
    m_body->setParent(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    layout->addWidget(m_body, 1);
}
