#pragma once

#include "core/platform/process_control.h"
#include "session_keeper.h"

#include <QByteArray>
#include <QStringList>

#include <chrono>

#include <optional>

class AuthSession;
class SupabaseEndpoint;

// A signed-in window hands each window it opens (a module or role window: this program started
// once more) its session: the session token and the context the user works in, written on the
// new process's standard input through a pipe that only that process inherits; never on the
// command line, in the environment or in a file, where other programs could read it. The new
// window confirms the session with the backend as a start confirms a kept one, so it opens
// signed in also where no keyring keeps a session between starts.
class SessionHandover
{
public:
    // Tells the new process that a session waits on its standard input.
    static constexpr QStringView inputSwitch = u"--session-on-stdin";
    // More than this is no handed session.
    static constexpr qsizetype sizeLimit = 16 * 1024;
    // How long a new window waits for the end of its input: a window writes it whole before the
    // start, so only an input nobody closes (no window started this one) takes that long.
    static constexpr std::chrono::seconds inputWait{2};

    // The session with the token the endpoint's requests carry; empty without a token.
    [[nodiscard]] static QByteArray handedForm(const AuthSession &session,
                                               const SupabaseEndpoint &endpoint);
    // Nullopt unless the form holds a session token.
    [[nodiscard]] static std::optional<SessionKeeper::Kept> fromHandedForm(const QByteArray &form);

    // This program's executable started once more as another window with its one switch, and
    // with the session on its input when one is handed.
    [[nodiscard]] static ProcessControl::Start
    windowStart(const QString &executable, const QString &windowSwitch, const QByteArray &handed);

    // The session handed on this program's standard input, when its arguments say one is.
    [[nodiscard]] static std::optional<SessionKeeper::Kept>
    takeFromStandardInput(const QStringList &arguments);
};
