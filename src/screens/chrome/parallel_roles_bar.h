#pragma once

#include "core/auth/auth_session.h"
#include "parallel_role_opener.h"

#include <QToolButton>

class QDialog;

// The top bar's way to the session's other roles: a button that opens a sheet listing them;
// choosing one opens it beside this window. Takes no space when the session has no other role.
class ParallelRolesBar final : public QToolButton
{
    Q_OBJECT

public:
    ParallelRolesBar(AuthSession session, ParallelRoleOpener::Services roles,
                     QWidget *parent = nullptr);

    // The open sheet, while it is shown.
    [[nodiscard]] QDialog *sheet() const { return m_sheet; }

private:
    void showSheet();

    AuthSession m_session;
    ParallelRoleOpener::Services m_roles;
    QDialog *m_sheet = nullptr;
};
