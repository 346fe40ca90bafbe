#pragma once

#include "core/auth/auth_session.h"

#include <QWidget>

#include <memory>

class AppRoot;
class ScreenNavigator;

// The window's factory of the reporting area's screens: the fleet chat, and the administration
// panel's sections of a company's report, messenger and chat settings.
class ReportingScreens
{
public:
    ReportingScreens(AppRoot &root, ScreenNavigator &navigator);

    // The chat as a page of its own, with the way back.
    [[nodiscard]] std::unique_ptr<QWidget> fleetChat(const AuthSession &session,
                                                     bool planningMode) const;
    // The chat as a tab of the administration panel.
    [[nodiscard]] std::unique_ptr<QWidget> fleetChatTab(const AuthSession &session,
                                                        bool planningMode) const;
    [[nodiscard]] std::unique_ptr<QWidget> reportSettings(const AuthSession &session,
                                                          const QString &companyId) const;
    [[nodiscard]] std::unique_ptr<QWidget> messengerSettings(const QString &companyId) const;
    [[nodiscard]] std::unique_ptr<QWidget> chatSettings(const QString &companyId) const;

private:
    [[nodiscard]] std::unique_ptr<QWidget>
    fleetChatWith(const AuthSession &session, bool planningMode, ScreenNavigator *navigator) const;

    AppRoot &m_root;
    ScreenNavigator &m_navigator;
};
