#pragma once

#include "session_keeper.h"

#include <QString>
#include <QStringList>

#include <optional>

// The two command-line switches that make a process a module window ("--desk-module=" and a
// module id) or a parallel role window ("--app-role=" and a role), read once at start, and the
// session the window that started this one handed over (SessionHandover). The role router takes
// each switch the first time it builds a home screen, so only the first home of the process
// follows them; the session bootstrap takes the handed session.
class LaunchSwitches
{
public:
    static constexpr QStringView modulePrefix = u"--desk-module=";
    static constexpr QStringView rolePrefix = u"--app-role=";

    // Reads both switches from the program's arguments.
    void captureAllArgs(const QStringList &arguments);

    // The first non-empty trimmed value after "--desk-module=" (case-sensitive) of a trimmed
    // argument; nullopt when none gives one.
    [[nodiscard]] static std::optional<QString> moduleFromArgs(const QStringList &arguments);
    // The same for "--app-role=", as a canonical role name.
    [[nodiscard]] static std::optional<QString> roleFromArgs(const QStringList &arguments);

    void captureHandedSession(std::optional<SessionKeeper::Kept> handed);

    // The captured value, cleared as it is read.
    [[nodiscard]] std::optional<QString> takeModule();
    [[nodiscard]] std::optional<QString> takeRole();
    [[nodiscard]] std::optional<SessionKeeper::Kept> takeHandedSession();

private:
    std::optional<QString> m_module;
    std::optional<QString> m_role;
    std::optional<SessionKeeper::Kept> m_handedSession;
};
