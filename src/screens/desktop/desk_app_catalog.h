#pragma once

#include "core/auth/auth_session.h"

#include <QColor>
#include <QList>
#include <QString>

// One app of the desktop shell as its tile shows it.
struct DeskApp
{
    QString id;
    QString icon;
    QColor color;
    // Translated.
    QString title;
    QString subtitle;
    // 0: no badge.
    int badgeCount = 0;

    friend bool operator==(const DeskApp &, const DeskApp &) = default;
};

// The apps of a session's effective roles, in the shell's order, with their looks.
class DeskAppCatalog
{
public:
    // mechanicBadge: the open maintenance reports, shown on the maintenance apps.
    [[nodiscard]] static QList<DeskApp> appsFor(const AuthSession &session, int mechanicBadge);
    // The title a module window gives a module id; the id itself for an unknown one.
    [[nodiscard]] static QString moduleTitle(const QString &moduleId);
};
