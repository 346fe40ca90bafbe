/*
 * Shows a button that opens a sheet with one entry for each other role of the session. Choosing an
 * entry closes the sheet and passes the role to ParallelRoleOpener. The button is hidden from the
 * start when there is no other role.
 */
#include "parallel_roles_bar.h"

#include "core/auth/app_roles.h"
#include "core/l10n/s.h"
#include "core/session/parallel_role_open.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

ParallelRolesBar::ParallelRolesBar(AuthSession session, ParallelRoleOpener::Services roles,
                                   QWidget *parent)
    : QToolButton(parent)
    , m_session(std::move(session))
    , m_roles(roles)
{
    setObjectName(u"parallelRolesBar"_s);
    // An arrow out of the window: a mark that the common fonts can draw.
    setText(u"↗"_s);
    setToolTip(S::u(u"Інші ролі (окреме вікно)"_s));
    setAutoRaise(true);
    setStyleSheet(u"color: #FFB300; font-size: 18px;"_s);
    connect(this, &QToolButton::clicked, this, &ParallelRolesBar::showSheet);
    // Hidden explicitly, so that showing the bar around it does not show it.
    if (ParallelRoleOpen::otherRoles(m_session).isEmpty())
        hide();
}

void ParallelRolesBar::showSheet()
{
    // One sheet at a time: m_sheet is set while it exists and cleared when it is destroyed.
    if (m_sheet)
        return;
    m_sheet = new QDialog(window());
    m_sheet->setObjectName(u"parallelRolesSheet"_s);
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(m_sheet);
    auto *heading = new QLabel(S::u(u"Відкрити роль окремим вікном"_s), m_sheet);
    heading->setObjectName(u"dialogTitle"_s);
    layout->addWidget(heading);
    for (const QString &role : ParallelRoleOpen::otherRoles(m_session)) {
        auto *entry = new QPushButton(u"↗  "_s + AppRoles::label(role), m_sheet);
        entry->setObjectName(u"text"_s);
        // Keeps the role itself on the entry, whose text shows only its label.
        entry->setProperty("role", role);
        connect(entry, &QPushButton::clicked, this, [this, role] {
            // Closed first, so that the sheet is not left over what opens. Its deletion is
            // deferred, so the clicked entry outlives this handler.
            m_sheet->close();
            ParallelRoleOpener::open(m_roles, role, m_session);
        });
        layout->addWidget(entry);
    }
    connect(m_sheet, &QObject::destroyed, this, [this] { m_sheet = nullptr; });
    m_sheet->open();
}
