/*
 * Reads the module and role switches from the arguments and keeps them, with the handed session,
 * until each is taken once. The static parsers share valueAfter and touch no members, while
 * captureAllArgs stores their results. Capturing must come before taking, since a take without a
 * captured value gives nullopt.
 */
#include "launch_switches.h"

#include "core/auth/app_roles.h"

namespace {

std::optional<QString> valueAfter(QStringView prefix, const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        const QString trimmed = argument.trimmed();
        if (!trimmed.startsWith(prefix))
            continue;
        const QString value = trimmed.mid(prefix.size()).trimmed();
        // A switch with a blank value does not end the search: "--app-role=" followed by
        // "--app-role=planner" still gives "planner".
        if (!value.isEmpty())
            return value;
    }
    return std::nullopt;
}

} // namespace

void LaunchSwitches::captureAllArgs(const QStringList &arguments)
{
    m_module = moduleFromArgs(arguments);
    m_role = roleFromArgs(arguments);
}

std::optional<QString> LaunchSwitches::moduleFromArgs(const QStringList &arguments)
{
    return valueAfter(modulePrefix, arguments);
}

std::optional<QString> LaunchSwitches::roleFromArgs(const QStringList &arguments)
{
    const std::optional<QString> role = valueAfter(rolePrefix, arguments);
    return role ? std::optional<QString>(AppRoles::canonical(*role)) : std::nullopt;
}

void LaunchSwitches::captureHandedSession(std::optional<SessionKeeper::Kept> handed)
{
    m_handedSession = std::move(handed);
}

std::optional<QString> LaunchSwitches::takeModule()
{
    // The exchange empties the member; moving from an optional would leave it holding a value, and
    // a second take would not give nullopt.
    return std::exchange(m_module, std::nullopt);
}

std::optional<QString> LaunchSwitches::takeRole()
{
    return std::exchange(m_role, std::nullopt);
}

std::optional<SessionKeeper::Kept> LaunchSwitches::takeHandedSession()
{
    return std::exchange(m_handedSession, std::nullopt);
}
