#pragma once

#include "core/auth/auth_session.h"
#include "platform_screen_bar.h"

#include <QWidget>

class AppBar;
class QPushButton;
class QScrollArea;
class QStackedLayout;
class QTabWidget;

// "Platform Admin": every organisation of the platform as chips, the users of the chosen one
// (a new users panel for each choice), and the live drivers of every organisation. Works on the
// hub's session in platform mode.
class PlatformAdminScreen final : public QWidget
{
    Q_OBJECT

public:
    using Services = PlatformScreenServices;

    PlatformAdminScreen(const AuthSession &session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] OrganisationList &organisations() const { return *m_organisations; }
    [[nodiscard]] AppBar *bar() const { return m_bar; }
    [[nodiscard]] QTabWidget *tabs() const { return m_tabs; }
    [[nodiscard]] const QList<QPushButton *> &chips() const { return m_chips; }
    // The users panel of the chosen organisation; none while there is none.
    [[nodiscard]] QWidget *usersPanel() const { return m_usersPanel; }
    // The session the screen's panels work with: the hub's, in platform mode.
    [[nodiscard]] const AuthSession &platformSession() const { return m_platformSession; }

private:
    [[nodiscard]] QWidget *buildOrganisationsTab();
    void showOrganisations();
    void showUsersOf(const QString &organisation);

    AuthSession m_session;
    AuthSession m_platformSession;
    Services m_services;
    OrganisationList *m_organisations;
    AppBar *m_bar;
    QTabWidget *m_tabs;
    QStackedLayout *m_orgPages = nullptr;
    QWidget *m_chipRow = nullptr;
    QList<QPushButton *> m_chips;
    QScrollArea *m_usersArea = nullptr;
    QWidget *m_usersPanel = nullptr;
    QString m_shownOrganisation;
};
