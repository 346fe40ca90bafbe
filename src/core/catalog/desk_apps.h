#pragma once

#include "core/auth/auth_session.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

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
Q_DECLARE_METATYPE(DeskApp)

// The apps of the desktop shell (AppCatalog) a session sees, by the session's effective roles,
// in the order the shell lists them. Eight of them are also modules, which a window of their own
// can show: the module id is the app id. The others open only inside the shell.
class DeskApps
{
public:
    [[nodiscard]] static QStringList idsFor(const QStringList &effectiveRoles);
    // The session's apps with their looks; mechanicBadge: the open maintenance reports, shown
    // on the maintenance apps.
    [[nodiscard]] static QList<DeskApp> appsFor(const AuthSession &session, int mechanicBadge);
    // Whether a module window knows the id.
    [[nodiscard]] static bool isModule(const QString &id);
    // The modules a window may open for these roles: the apps they list that are modules.
    [[nodiscard]] static bool isModuleFor(const QString &id, const QStringList &effectiveRoles);
    // The title a module window gives a module id; the id itself for an unknown one.
    [[nodiscard]] static QString moduleTitle(const QString &moduleId);
};
