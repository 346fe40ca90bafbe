#pragma once

#include "core/auth/auth_session.h"
#include "screens/chrome/global_app_bar_actions.h"

#include <QWidget>

class AppBar;
struct HomeRoute;
class QPushButton;
class ScreenNavigator;

// Where a super-administrator picks one of his roles in the firm's own organisation and works
// in it; the back arrow returns to the super-administrator hub.
class BrenmoorRolePickScreen final : public QWidget
{
    Q_OBJECT

public:
    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget> home(const HomeRoute &route) = 0;
    };

    struct Services
    {
        GlobalAppBarActions::Services bar;
        // Where the picked role's home, or the hub again, takes the pick's place.
        ScreenNavigator &navigator;
        Opener &screens;
    };

    BrenmoorRolePickScreen(const AuthSession &session, Services services,
                           QWidget *parent = nullptr);

    [[nodiscard]] AppBar *bar() const { return m_bar; }
    // One per role, in the order shown.
    [[nodiscard]] const QList<QPushButton *> &roleButtons() const { return m_roleButtons; }

private:
    AppBar *m_bar;
    QList<QPushButton *> m_roleButtons;
};
