#pragma once

#include "core/auth/auth_session.h"
#include "parallel_role_opener.h"

#include <QWidget>

class DrawerTile;
class QLabel;
class QPushButton;

// The drawer's way to the session's other roles: an entry that unfolds into one entry per
// other role; choosing one closes the drawer and opens that role beside this window. Takes no
// space for a session of one role or without another role.
class ParallelRolesDrawerSection final : public QWidget
{
    Q_OBJECT

public:
    // opener: opens the role chosen.
    ParallelRolesDrawerSection(const AuthSession &session, ParallelRoleOpener::Services opener,
                               QWidget *parent = nullptr);

    [[nodiscard]] QPushButton *header() const { return m_header; }
    [[nodiscard]] bool isExpanded() const;
    [[nodiscard]] QList<DrawerTile *> roleEntries() const { return m_entries; }

private:
    void buildHeader();
    void showExpanded(bool expanded);

    QPushButton *m_header;
    QLabel *m_marker = nullptr;
    QWidget *m_roles;
    QList<DrawerTile *> m_entries;
};
