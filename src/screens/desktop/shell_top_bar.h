#pragma once

#include "core/auth/auth_session.h"
#include "screens/chrome/parallel_role_opener.h"

#include <QFrame>

class QLabel;
class QToolButton;

// The desktop shell's top bar: back to the home grid while an app is shown, else the drawer's
// menu; the product and role line over the title; who is signed in, the company, the way to
// the other roles, and the platform.
class ShellTopBar final : public QFrame
{
    Q_OBJECT

public:
    // roles: opens the session's other roles.
    ShellTopBar(const AuthSession &session, const QString &title, bool showBack,
                const ParallelRoleOpener::Services &roles, QWidget *parent = nullptr);

    [[nodiscard]] QToolButton *leadingButton() const { return m_leading; }
    [[nodiscard]] QString roleLine() const;
    [[nodiscard]] QString title() const;
    [[nodiscard]] QString userLine() const;
    [[nodiscard]] QString companyChip() const;

    // "Super-Admin · максимум", "Власник · роздає доступи", "Кабінет механіка", else the labels
    // of the effective roles.
    [[nodiscard]] static QString roleLineFor(const AuthSession &session);

Q_SIGNALS:
    void backRequested();
    void menuRequested();

private:
    QToolButton *m_leading;
    QLabel *m_roleLine;
    QLabel *m_title;
    QLabel *m_user;
    QLabel *m_company;
};
