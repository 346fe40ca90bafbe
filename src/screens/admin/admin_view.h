#pragma once

#include "core/auth/auth_session.h"

#include <QWidget>

class QPushButton;
class ScreenFactory;
class ScreenNavigator;

// The administration block of the home menu: the way into the administration panel of the
// session's company.
class AdminView final : public QWidget
{
    Q_OBJECT

public:
    // navigator and screens: where the panel opens.
    AdminView(AuthSession session, ScreenNavigator &navigator, ScreenFactory &screens,
              QWidget *parent = nullptr);

    [[nodiscard]] QPushButton *openButton() const { return m_open; }
    // The title of the session's administration panel.
    [[nodiscard]] static QString panelTitle(const AuthSession &session);

private:
    QPushButton *m_open;
};
