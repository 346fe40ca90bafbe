#pragma once

#include <QList>
#include <QString>

// One role text of the shared table (tests/data/role_texts.json): how a client or an
// administrator wrote it, and the canonical role and rank the program's rule gives it. The
// program's rule and the server's are both tested against this one table, so that they cannot
// read a role text differently.
struct RoleText
{
    QString name;
    QString text;
    QString role;
    int rank = 0;
};

// The rows of the table; empty when it cannot be read.
[[nodiscard]] QList<RoleText> sharedRoleTexts();
