/*
 * Fills the desktop shell's top bar once, in the constructor, from the session and the arguments;
 * a change of session needs a new bar. The text getters read the labels themselves, so they return
 * what is on display. The leading button is wired to one of two signals, and the owner decides
 * what follows.
 */
#include "shell_top_bar.h"

#include "core/auth/role_access.h"
#include "core/l10n/s.h"
#include "screens/chrome/parallel_roles_bar.h"
#include "screens/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The user label shows the phone with a plus in front, "380" becoming "+380", or the name when the
// phone is empty.
ShellTopBar::ShellTopBar(const AuthSession &session, const QString &title, bool showBack,
                         const ParallelRoleOpener::Services &roles, QWidget *parent)
    : QFrame(parent)
    , m_leading(new QToolButton(this))
    , m_roleLine(new QLabel(u"Trabbet · "_s + roleLineFor(session), this))
    , m_title(new QLabel(title, this))
    , m_user(new QLabel(session.phone().isEmpty() ? session.name() : u'+' + session.phone(), this))
    , m_company(new QLabel(session.companyId().toUpper(), this))
{
    setObjectName(u"shellTopBar"_s);
    // The selector names the object because QLabel is a QFrame too: a bare QFrame rule would also
    // draw the border on the labels.
    setStyleSheet(
        u"QFrame#shellTopBar { background: #1A1A1A; border-bottom: 1px solid #2A2A2A; }"_s);
    m_leading->setText(showBack ? u"←"_s : u"☰"_s);
    m_leading->setToolTip(showBack ? S::u(u"На робочий стіл"_s) : S::u(u"Меню"_s));
    connect(m_leading, &QToolButton::clicked, this,
            showBack ? &ShellTopBar::backRequested : &ShellTopBar::menuRequested);
    m_roleLine->setStyleSheet(u"color: #90A4AE; font-size: 11px;"_s);
    m_title->setStyleSheet(u"font-size: 18px; font-weight: bold;"_s);
    m_company->setObjectName(u"companyChip"_s);
    m_company->setStyleSheet(u"QLabel#companyChip { background: #2A2A2A; border-radius: 10px;"
                             " padding: 2px 10px; }"_s);
    auto *platform = new QLabel(PlatformInfo::label(), this);
    platform->setStyleSheet(u"color: #90A4AE;"_s);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(0);
    heading->addWidget(m_roleLine);
    heading->addWidget(m_title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(8, 6, 16, 6);
    row->setSpacing(12);
    row->addWidget(m_leading);
    row->addLayout(heading, 1);
    row->addWidget(m_user);
    row->addWidget(m_company);
    // Counts the session's full role list, not the effective one that the role line uses.
    if (session.roles().size() >= 2)
        row->addWidget(new ParallelRolesBar(session, roles, this));
    row->addWidget(platform);
}

QString ShellTopBar::roleLineFor(const AuthSession &session)
{
    // The first match wins, so the order ranks the roles: a super admin who is also a mechanic
    // gets the super admin's line.
    const QStringList roles = session.effectiveRoles();
    if (RoleAccess::hasSuperAdmin(roles))
        return S::u(u"Super-Admin · максимум"_s);
    if (RoleAccess::hasGroupAdmin(roles))
        return S::u(u"Власник · роздає доступи"_s);
    if (RoleAccess::hasMechanic(roles))
        return S::u(u"Кабінет механіка"_s);
    return session.rolesLabel();
}

QString ShellTopBar::roleLine() const
{
    return m_roleLine->text();
}

QString ShellTopBar::title() const
{
    return m_title->text();
}

QString ShellTopBar::userLine() const
{
    return m_user->text();
}

QString ShellTopBar::companyChip() const
{
    return m_company->text();
}
