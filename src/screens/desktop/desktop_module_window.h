#pragma once

#include "core/auth/auth_session.h"
#include "desk_module_screens.h"

#include <QWidget>

class AppBar;

// The screen of a module window: a process of its own that shows one module of the desktop
// shell, under a bar with the module's title and the company.
class DesktopModuleWindow final : public QWidget
{
    Q_OBJECT

public:
    DesktopModuleWindow(AuthSession session, QString moduleId,
                        const DeskModuleScreens::Services &modules, QWidget *parent = nullptr);

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] const QString &moduleId() const { return m_moduleId; }
    [[nodiscard]] AppBar *bar() const { return m_bar; }
    // The module's screen.
    [[nodiscard]] QWidget *body() const { return m_body; }

private:
    AuthSession m_session;
    QString m_moduleId;
    AppBar *m_bar;
    QWidget *m_body;
};
