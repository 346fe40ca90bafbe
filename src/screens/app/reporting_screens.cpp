/*
 * Builds the chat and the settings panels, taking controller services from the application root at
 * each call. Both chat methods end in fleetChatWith() and differ in a single argument, the
 * navigator. The settings panels take the company id as an argument of its own, so the company can
 * be other than the session's.
 */
#include "reporting_screens.h"

#include "core/app/app_root.h"
#include "core/app/reporting_controller_services.h"
#include "screens/admin/messenger_settings_panel.h"
#include "screens/admin/report_settings_panel.h"
#include "screens/fleet_chat/chat_settings_panel.h"
#include "screens/fleet_chat/fleet_chat_screen.h"

// Both references are kept for later calls and must stay valid as long as the factory is used.
ReportingScreens::ReportingScreens(AppRoot &root, ScreenNavigator &navigator)
    : m_root(root)
    , m_navigator(navigator)
{
}

std::unique_ptr<QWidget> ReportingScreens::fleetChat(const AuthSession &session,
                                                     bool planningMode) const
{
    return fleetChatWith(session, planningMode, &m_navigator);
}

std::unique_ptr<QWidget> ReportingScreens::fleetChatTab(const AuthSession &session,
                                                        bool planningMode) const
{
    // No navigator is passed, as the tab is part of the panel's page and has no page of its own to
    // pop.
    return fleetChatWith(session, planningMode, nullptr);
}

std::unique_ptr<QWidget> ReportingScreens::fleetChatWith(const AuthSession &session,
                                                         bool planningMode,
                                                         ScreenNavigator *navigator) const
{
    // The services are the same for both forms, so a change here reaches the page and the tab
    // alike.
    return std::make_unique<FleetChatScreen>(
        session, planningMode,
        FleetChatScreen::Services{ControllerServices::fleetChat(m_root), m_root.notices()},
        navigator);
}

std::unique_ptr<QWidget> ReportingScreens::reportSettings(const AuthSession &session,
                                                          const QString &companyId) const
{
    return std::make_unique<ReportSettingsPanel>(ControllerServices::reportSettings(m_root),
                                                 companyId, session);
}

std::unique_ptr<QWidget> ReportingScreens::messengerSettings(const QString &companyId) const
{
    return std::make_unique<MessengerSettingsPanel>(ControllerServices::messengerSettings(m_root),
                                                    companyId);
}

std::unique_ptr<QWidget> ReportingScreens::chatSettings(const QString &companyId) const
{
    return std::make_unique<ChatSettingsPanel>(
        companyId,
        ChatSettingsPanel::Services{ControllerServices::chatSettings(m_root), m_root.notices()});
}
