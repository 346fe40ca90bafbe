/*
 * Offers one button that pushes the administration panel and, for a session with the planner role,
 * a second one that sends a presence event. The event's result comes back through signals of
 * AdminPresenceCheck, which lock the button while it is busy and post a notice at the end.
 */
#include "admin_view.h"

#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "core/platform/notices.h"
#include "screens/chrome/screen_navigator.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminView::AdminView(const AuthSession &session, Services services, QWidget *parent)
    : QWidget(parent)
    , m_open(new QPushButton(this))
    , m_presence(new AdminPresenceCheck(session, services.presence, this))
{
    const bool managesUsers = RoleAccess::canManageUsers(session.effectiveRoles());
    m_open->setObjectName(u"confirm"_s);
    m_open->setText(managesUsers ? u"👥  "_s + S::u(u"Користувачі та Live статус"_s)
                                 : u"📊  "_s + S::u(u"Live статус та звіти"_s));
    // The services parameter ends with the constructor, so the handlers keep pointers to the
    // objects it refers to, which must outlive this view.
    ScreenNavigator *const stack = &services.navigator;
    AdminView::Opener *const factory = &services.screens;
    connect(m_open, &QPushButton::clicked, this, [stack, factory, session] {
        stack->push(
            [factory, session] { return factory->adminPanel(session.companyId(), session); });
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_open);
    // Without a planner role m_test stays null, so callers of testButton() must check it.
    if (!RoleAccess::hasPlanner(session.roles()))
        return;
    m_test = new QPushButton(u"📍  "_s + S::u(u"Тестова фіксація (логіст)"_s), this);
    m_test->setObjectName(u"outlined"_s);
    connect(m_test, &QPushButton::clicked, m_presence, &AdminPresenceCheck::send);
    QPushButton *const test = m_test;
    // Disabling the button while the check is busy keeps a second click from sending again.
    connect(m_presence, &AdminPresenceCheck::busyChanged, test,
            [test](bool busy) { test->setEnabled(!busy); });
    Notices *const notices = &services.notices;
    connect(m_presence, &AdminPresenceCheck::finished, this, [notices](bool stored) {
        notices->post(stored ? S::u(u"Присутність успішно зафіксовано!"_s) : u"Помилка зв'язку."_s);
    });
    layout->addSpacing(12);
    layout->addWidget(m_test);
}
