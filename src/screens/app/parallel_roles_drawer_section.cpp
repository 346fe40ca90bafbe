/*
 * Builds a collapsible list with one entry for each role that otherRoles() returns for the
 * session. The checkable header holds the open or closed state, and its toggled signal shows or
 * hides the list; a click on an entry opens that role through ParallelRoleOpener. The entries are
 * made once, in the constructor.
 */
#include "parallel_roles_drawer_section.h"

#include "core/app/parallel_role_open.h"
#include "core/auth/app_roles.h"
#include "core/l10n/s.h"
#include "drawer_tile.h"
#include "parallel_role_opener.h"

#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ParallelRolesDrawerSection::ParallelRolesDrawerSection(AuthSession session, ScreenContext context,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_header(new QToolButton(this))
    , m_roles(new QWidget(this))
{
    setObjectName(u"parallelRolesSection"_s);
    m_header->setObjectName(u"parallelRolesHeader"_s);
    m_header->setText(u"⧉  "_s + S::u(u"Паралельні ролі"_s) + u'\n'
                      + S::u(u"Відкрити іншу роль окремим вікном"_s));
    m_header->setCheckable(true);
    m_header->setAutoRaise(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_header->setStyleSheet(u"color: white; text-align: left; padding: 10px 16px;"_s);

    auto *roles = new QVBoxLayout(m_roles);
    roles->setContentsMargins(24, 0, 0, 0);
    roles->setSpacing(0);
    const QStringList others = ParallelRoleOpen::otherRoles(session);
    for (const QString &role : others) {
        // The handler outlives this constructor, so it keeps its own role and session; the copied
        // context still refers to the same root, shell and navigator.
        auto *entry = new DrawerTile(u"›"_s, AppRoles::label(role), [context, role, session] {
            ParallelRoleOpener::open(context, role, session);
        });
        entry->setProperty("role", role);
        m_entries.append(entry);
        roles->addWidget(entry);
    }
    // Matches the header's initial unchecked state, since toggled is emitted only on a change.
    m_roles->setVisible(false);
    connect(m_header, &QToolButton::toggled, m_roles, &QWidget::setVisible);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_roles);
    // Hidden explicitly, so that showing the drawer does not show it.
    if (!session.hasMultipleRoles() || others.isEmpty())
        hide();
}

bool ParallelRolesDrawerSection::isExpanded() const
{
    // The list's own visibility would not do, as isVisible() is also false while the drawer around
    // it is hidden.
    return m_header->isChecked();
}
