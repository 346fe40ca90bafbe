#pragma once

#include "core/auth/auth_session.h"
#include "screens/app/screen_context.h"

#include <QWidget>

class QPushButton;

// The administration block of the home menu: the way into the administration panel of the
// session's company.
class AdminView final : public QWidget
{
    Q_OBJECT

public:
    AdminView(AuthSession session, ScreenContext context, QWidget *parent = nullptr);

    [[nodiscard]] QPushButton *openButton() const { return m_open; }
    // The title of the session's administration panel.
    [[nodiscard]] static QString panelTitle(const AuthSession &session);

private:
    QPushButton *m_open;
};
