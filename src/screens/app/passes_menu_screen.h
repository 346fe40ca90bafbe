#pragma once

#include "core/auth/auth_session.h"

#include <QWidget>

class AppBar;
class Notices;
class QPushButton;
class ScreenNavigator;

// The driver's passes and cards, which are not sign-in credentials: the cargo card (linked
// here) and the Alfapass / NFC passes that are still to come. A card linked here changes only
// the session this screen shows; its opener gets nothing back.
class PassesMenuScreen final : public QWidget
{
    Q_OBJECT

public:
    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget> cargoCardScan(const AuthSession &session)
            = 0;
    };

    struct Services
    {
        Notices &notices;
        // Where the cargo card's scan opens.
        ScreenNavigator &navigator;
        Opener &screens;
    };

    PassesMenuScreen(AuthSession session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] const AuthSession &session() const { return m_session; }
    [[nodiscard]] AppBar *bar() const { return m_bar; }
    [[nodiscard]] QPushButton *cargoCardEntry() const { return m_cargoCard; }
    [[nodiscard]] QPushButton *alfapassEntry() const { return m_alfapass; }

private:
    void openCargoCardScan();
    void showCargoCard();

    AuthSession m_session;
    ScreenNavigator &m_navigator;
    Opener &m_screens;
    AppBar *m_bar;
    QPushButton *m_cargoCard;
    QPushButton *m_alfapass;
};
