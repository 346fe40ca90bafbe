#pragma once

#include "screen_context.h"

#include <QWidget>

#include <memory>

class SessionBootstrap;
struct HomeRoute;

// The first screen after the language check: the sign-in form at once, and in its place the
// home of the stored session once the restore has confirmed it; the home the window is signed
// in to already (after a language change) straight away.
class AuthBootstrapScreen final : public QWidget
{
    Q_OBJECT

public:
    explicit AuthBootstrapScreen(ScreenContext context, QWidget *parent = nullptr);
    ~AuthBootstrapScreen() override;

    // The screen shown: the sign-in form, or the restored session's home.
    [[nodiscard]] QWidget *child() const { return m_child; }

private:
    void showHome(const HomeRoute &route);
    void setChild(std::unique_ptr<QWidget> child);

    ScreenContext m_context;
    std::unique_ptr<SessionBootstrap> m_bootstrap;
    QWidget *m_child = nullptr;
};
