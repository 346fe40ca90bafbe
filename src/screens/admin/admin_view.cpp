#include "admin_view.h"

#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "screens/app/screen_factory.h"
#include "screens/app/screen_navigator.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

AdminView::AdminView(AuthSession session, ScreenNavigator &navigator, ScreenFactory &screens,
                     QWidget *parent)
    : QWidget(parent)
    , m_open(new QPushButton(this))
{
    const bool managesUsers = RoleAccess::canManageUsers(session.effectiveRoles());
    m_open->setObjectName(u"confirm"_s);
    m_open->setText(managesUsers ? u"👥  "_s + S::u(u"Користувачі та Live статус"_s)
                                 : u"📊  "_s + S::u(u"Live статус та звіти"_s));
    const QString title = panelTitle(session);
    ScreenNavigator *const stack = &navigator;
    ScreenFactory *const factory = &screens;
    connect(m_open, &QPushButton::clicked, this, [stack, factory, title] {
        stack->push([factory, title] { return factory->upcoming(title); });
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_open);
}

QString AdminView::panelTitle(const AuthSession &session)
{
    if (session.isPlatformMode())
        return u"Platform · "_s + session.companyId().toUpper();
    if (session.activeRole())
        return session.contextLabel();
    QString title = session.isGroupAdmin() ? S::u(u"Керування групою"_s) : S::u(u"Панель"_s);
    if (session.canSwitchLogistics())
        title += u" · "_s + session.companyId().toUpper();
    return title;
}
