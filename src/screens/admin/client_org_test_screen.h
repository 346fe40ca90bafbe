#pragma once

#include "core/auth/auth_session.h"
#include "platform_screen_bar.h"

#include <QPointer>
#include <QWidget>

class AppBar;
class QDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// "Тест клієнта": every organisation of the platform as a card; a card and then a role open that
// role's home for the organisation, with the hub's session scoped to it here and in the backend,
// which then gives that role's rights there and none of the platform's. A backend that refuses
// opens nothing, and the screen says so.
class ClientOrgTestScreen final : public QWidget
{
    Q_OBJECT

public:
    using Services = PlatformScreenServices;

    ClientOrgTestScreen(const AuthSession &session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] OrganisationList &organisations() const { return *m_organisations; }
    [[nodiscard]] AppBar *bar() const { return m_bar; }
    [[nodiscard]] const QList<QPushButton *> &cards() const { return m_cards; }
    // The role dialog while it is open; its buttons carry their role in the "role" property.
    [[nodiscard]] QDialog *roleDialog() const;

private:
    void showOrganisations();
    void pickRole(const QString &organisation);
    void openRole(const QString &organisation, const QString &role, bool scoped);

    AuthSession m_session;
    Services m_services;
    OrganisationList *m_organisations;
    AppBar *m_bar;
    QVBoxLayout *m_list;
    QProgressBar *m_loading;
    QLabel *m_refused;
    QList<QPushButton *> m_cards;
    QPointer<QDialog> m_dialog;
};
