#pragma once

#include "core/admin/platform_mode_exit.h"
#include "screens/chrome/global_app_bar_actions.h"
#include "screens/chrome/signed_in_screen.h"

class QPushButton;

// The super-administrator's home: a greeting and the ways to the platform administration, the
// developer's scenario simulation, the firm's role pick (work as one of the own roles) and the
// test of another organisation under a chosen role. Each works on the session back at home,
// and the backend serves the hub's session its own companies again.
class SuperAdminHubScreen final : public SignedInScreen
{
    Q_OBJECT

public:
    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget> brenmoorRolePick(const AuthSession &session)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> clientOrgTest(const AuthSession &session)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> devScenarios() = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> platformAdmin(const AuthSession &session)
            = 0;
    };

    struct Services
    {
        PlatformModeExit::Services platform;
        GlobalAppBarActions::Services bar;
        // Where the hub's screens open.
        ScreenNavigator &navigator;
        Opener &screens;
    };

    SuperAdminHubScreen(AuthSession session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] QPushButton *platformAdminButton() const { return m_platformAdmin; }
    [[nodiscard]] QPushButton *simulationButton() const { return m_simulation; }
    // Opens the firm's role pick.
    [[nodiscard]] QPushButton *asEmployeeButton() const { return m_asEmployee; }
    [[nodiscard]] QPushButton *clientTestButton() const { return m_clientTest; }
    // The greeting and the home organisation, as shown.
    [[nodiscard]] QStringList greetingLines() const;

private:
    // A full-width button at least 72 high with bold text of 13 points.
    [[nodiscard]] QPushButton *hubButton(const QColor &color, const QString &text);
    void addSection(const QString &title);

    QStringList m_greeting;
    QPushButton *m_platformAdmin;
    QPushButton *m_simulation;
    QPushButton *m_asEmployee;
    QPushButton *m_clientTest;
};
