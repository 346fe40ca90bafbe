#pragma once

#include "core/auth/auth_session.h"
#include "screens/chrome/app_side_drawer.h"
#include "screens/chrome/parallel_role_opener.h"

#include <QWidget>

class AppBar;
class QPushButton;
class ScreenNavigator;

// The home of a role without a home of its own: a greeting, the roles and organisation, the
// way to the driver's view for an account that also drives, and the administration block for
// office roles. Its drawer leads to the driver's view, the password and the other roles.
class HomeMenuScreen final : public QWidget
{
    Q_OBJECT

public:
    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget> adminView(const AuthSession &session) = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> passwordSettings(const AuthSession &session,
                                                                        bool generateSecure = false)
            = 0;
    };

    struct Services
    {
        AppSideDrawer::Services drawer;
        // Opens the driver's view and the other roles.
        ParallelRoleOpener::Services roles;
        // Where the password screen and the administration panel open.
        ScreenNavigator &navigator;
        Opener &screens;
    };

    HomeMenuScreen(AuthSession session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] AppBar *bar() const { return m_bar; }
    [[nodiscard]] AppSideDrawer *drawer() const { return m_drawer; }
    // The driver's view button; nullptr for an account without the driver role.
    [[nodiscard]] QPushButton *driverButton() const { return m_driverButton; }
    // The lines of the body, top down, as shown.
    [[nodiscard]] QStringList shownLines() const;

private:
    [[nodiscard]] static QString titleFor(const AuthSession &session);
    [[nodiscard]] QList<QWidget *> drawerItems(const Services &services);
    [[nodiscard]] QWidget *buildBody(const Services &services);

    AuthSession m_session;
    AppBar *m_bar;
    AppSideDrawer *m_drawer = nullptr;
    QPushButton *m_driverButton = nullptr;
    QWidget *m_body = nullptr;
};
