#pragma once

#include "core/app/session_bootstrap.h"

#include <QWidget>

#include <memory>

class AppShellController;
struct HomeRoute;

// The first screen after the language check: the sign-in form at once, and in its place the
// home of the stored session once the restore has confirmed it; the home the window is signed
// in to already (after a language change) straight away.
class AuthBootstrapScreen final : public QWidget
{
    Q_OBJECT

public:
    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget> login() = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> signedInHome(const HomeRoute &route) = 0;
    };

    struct Services
    {
        SessionBootstrap::Services bootstrap;
        // Asked for an update pass once a restored home shows.
        AppShellController &shell;
        // Builds the sign-in form and the restored home.
        Opener &screens;
    };

    explicit AuthBootstrapScreen(Services services, QWidget *parent = nullptr);
    ~AuthBootstrapScreen() override;

    // The screen shown: the sign-in form, or the restored session's home.
    [[nodiscard]] QWidget *child() const { return m_child; }

private:
    void showHome(const HomeRoute &route);
    void setChild(std::unique_ptr<QWidget> child);

    AppShellController &m_shell;
    Opener &m_screens;
    std::unique_ptr<SessionBootstrap> m_bootstrap;
    QWidget *m_child = nullptr;
};
