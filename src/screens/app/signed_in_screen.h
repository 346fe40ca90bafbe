#pragma once

#include "core/auth/auth_session.h"
#include "screen_context.h"

#include <QWidget>

class QVBoxLayout;

// A home screen's frame: its title, who is signed in (name, phone, organisation, roles) and the
// way out. The screens of the roles build on it.
class SignedInScreen : public QWidget
{
    Q_OBJECT

public:
    [[nodiscard]] const AuthSession &session() const { return m_session; }
    // The lines that say who is signed in, as shown.
    [[nodiscard]] QString shownIdentity() const;

protected:
    SignedInScreen(const QString &title, AuthSession session, ScreenContext context,
                   QWidget *parent = nullptr);

    // Where the screen's own content goes, below the identity.
    [[nodiscard]] QVBoxLayout *contentLayout() const { return m_content; }

private:
    AuthSession m_session;
    QString m_identity;
    QVBoxLayout *m_content;
};
