#pragma once

#include "core/auth/auth_session.h"
#include "screen_context.h"

#include <QWidget>

class AppBar;
class AppSideDrawer;
class QPushButton;

// The home of a role without a home of its own: a greeting, the roles and organisation, the
// way to the driver's view for an account that also drives, and the administration block for
// office roles. Its drawer leads to the driver's view, the password and the other roles.
class HomeMenuScreen final : public QWidget
{
    Q_OBJECT

public:
    HomeMenuScreen(AuthSession session, ScreenContext context, QWidget *parent = nullptr);

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] AppBar *bar() const { return m_bar; }
    [[nodiscard]] AppSideDrawer *drawer() const { return m_drawer; }
    // The driver's view button; nullptr for an account without the driver role.
    [[nodiscard]] QPushButton *driverButton() const { return m_driverButton; }
    // The lines of the body, top down, as shown.
    [[nodiscard]] QStringList shownLines() const;

private:
    [[nodiscard]] static QString titleFor(const AuthSession &session);
    [[nodiscard]] QList<QWidget *> drawerItems(ScreenContext context);
    [[nodiscard]] QWidget *buildBody(ScreenContext context);

    AuthSession m_session;
    AppBar *m_bar;
    AppSideDrawer *m_drawer = nullptr;
    QPushButton *m_driverButton = nullptr;
    QWidget *m_body = nullptr;
};
