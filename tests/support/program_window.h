#pragma once

#include "local_backend.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// The built program started as another window of a signed-in user: a profile (data folder) in
// which the user signed in with remember-me, and the line of the program's log that tells which
// home the window opened. The session token goes to the keyring the test process uses, so a
// test keeps a keyring of its own (PrivateKeyring) in use before it calls these.
class ProgramWindow
{
public:
    static constexpr QStringView homeLine = u"[AppShell] home: ";

    // Signs a user of these roles ("planner,driver") in on the backend and keeps the session in
    // the profile as the program keeps it; false when the backend or the keyring refused.
    static bool signInWithRememberMe(const LocalBackend &backend, const QTemporaryDir &profile,
                                     const QString &phone, const QString &roles);
    // The first line of the program's log from the home line on; empty when none came within
    // 30 s or the program ended first.
    [[nodiscard]] static QString homeOpenedBy(QProcess &program);
    // The environment of a window of that profile against the backend, on the offscreen
    // platform.
    [[nodiscard]] static QProcessEnvironment environment(QProcessEnvironment base,
                                                         const LocalBackend &backend,
                                                         const QTemporaryDir &profile);
};
