#pragma once

#include "core/admin/admin_panel_layout.h"
#include "core/auth/auth_session.h"
#include "screens/chrome/app_side_drawer.h"
#include "screens/chrome/logistics_switch_bar.h"

#include <QWidget>

class AppBar;
struct HomeRoute;
class QTabWidget;
class ScreenNavigator;

// The office's panel of one company: the company switch, then one tab per administration or
// oversight panel the session's roles call for (AdminPanelLayout), and a side drawer with the
// password screen, the company's CMR notes and the way back to the super-administrator hub.
// Another company chosen in the switch replaces the whole screen, so no panel keeps the data of
// the company before.
class AdminPanelScreen final : public QWidget
{
    Q_OBJECT

public:
    // What the screen opens; the window's screen factory is the one.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        [[nodiscard]] virtual std::unique_ptr<QWidget> adminPanel(const QString &companyId,
                                                                  const AuthSession &session)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget>
        adminSection(const AdminPanelLayout::Tab &tab, const QString &companyId,
                     const AuthSession &session)
            = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget>
        cmrDocuments(const AuthSession &session) const = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> home(const HomeRoute &route) = 0;
        [[nodiscard]] virtual std::unique_ptr<QWidget> passwordSettings(const AuthSession &session,
                                                                        bool generateSecure = false)
            = 0;
    };

    struct Services
    {
        AppSideDrawer::Services drawer;
        LogisticsSwitchBar::Services companySwitch;
        // Where the drawer's screens open, and where the screen gives way to its successor.
        ScreenNavigator &navigator;
        // Builds each tab's panel.
        Opener &screens;
    };

    AdminPanelScreen(QString companyId, AuthSession session, Services services,
                     QWidget *parent = nullptr);

    [[nodiscard]] AppBar *appBar() const { return m_bar; }
    [[nodiscard]] QTabWidget *tabs() const { return m_tabs; }
    [[nodiscard]] AppSideDrawer *drawer() const { return m_drawer; }
    [[nodiscard]] LogisticsSwitchBar *switchBar() const { return m_switchBar; }
    [[nodiscard]] const QString &companyId() const { return m_companyId; }

private:
    [[nodiscard]] QList<QWidget *> drawerItems();
    [[nodiscard]] QWidget *tabPage(const AdminPanelLayout::Tab &tab);
    void switchedTo(const AuthSession &session);

    QString m_companyId;
    AuthSession m_session;
    Services m_services;
    AppBar *m_bar;
    LogisticsSwitchBar *m_switchBar;
    QTabWidget *m_tabs;
    AppSideDrawer *m_drawer;
};
