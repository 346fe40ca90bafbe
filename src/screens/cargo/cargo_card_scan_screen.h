#pragma once

#include "core/auth/auth_session.h"
#include "screens/app/screen_context.h"

#include <QWidget>

#include <optional>

class AppBar;

// Where a driver links his cargo card to the session. It closes with the session that carries
// the card, or with nothing when left by its back button. Scanning, typing the number and the
// automatic card come with the cargo-capture screens; until then it only leads back.
class CargoCardScanScreen final : public QWidget
{
    Q_OBJECT

public:
    explicit CargoCardScanScreen(ScreenContext context, QWidget *parent = nullptr);

    [[nodiscard]] AppBar *bar() const { return m_bar; }
    // Leaves the screen with the session the card was linked to, or with nothing.
    void finish(const std::optional<AuthSession> &linked);

Q_SIGNALS:
    void finished(const std::optional<AuthSession> &linked);

private:
    ScreenNavigator &m_navigator;
    AppBar *m_bar;
    bool m_finished = false;
};
