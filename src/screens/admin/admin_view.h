#pragma once

#include "core/admin/admin_presence_check.h"
#include "core/auth/auth_session.h"

#include <QWidget>

class Notices;
class QPushButton;
class ScreenNavigator;

// The administration block of the home menu: the way into the administration panel of the
// session's company and, for a planner, the test event that checks the connection.
class AdminView final : public QWidget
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
    };

    struct Services
    {
        AdminPresenceCheck::Services presence;
        // Where the outcome of the test event is told.
        Notices &notices;
        // Where the panel opens.
        ScreenNavigator &navigator;
        Opener &screens;
    };

    AdminView(const AuthSession &session, Services services, QWidget *parent = nullptr);

    [[nodiscard]] QPushButton *openButton() const { return m_open; }
    // The planner's test event; none for other roles.
    [[nodiscard]] QPushButton *testButton() const { return m_test; }
    [[nodiscard]] AdminPresenceCheck &presence() const { return *m_presence; }

private:
    QPushButton *m_open;
    QPushButton *m_test = nullptr;
    AdminPresenceCheck *m_presence;
};
