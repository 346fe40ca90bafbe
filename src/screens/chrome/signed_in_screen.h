#pragma once

#include "core/auth/auth_session.h"

#include <QWidget>

class QHBoxLayout;
class QVBoxLayout;
class ScreenNavigator;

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
    // navigator: where the way out asks for the sign-out.
    SignedInScreen(const QString &title, AuthSession session, ScreenNavigator &navigator,
                   QWidget *parent = nullptr);

    // Where the screen's own content goes, below the identity.
    [[nodiscard]] QVBoxLayout *contentLayout() const { return m_content; }
    // Puts an action at the end of the title's row.
    void addTitleAction(QWidget *action);

private:
    AuthSession m_session;
    QString m_identity;
    QHBoxLayout *m_titleRow;
    QVBoxLayout *m_content;
};
