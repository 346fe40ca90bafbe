#pragma once

#include "local_backend.h"
#include "private_keyring.h"
#include "private_session_bus.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

class AppRoot;

// The built program started as another window of a signed-in user, against a local backend of
// its own and over a session bus of the test's own, with a keyring of the test's own on it or
// none (in use by the test process too, so that a session kept here is the one the program
// finds): a profile (data folder) in which the user signed in with remember-me, or the session
// handed over as a signed-in window hands it, and the line of the program's log that tells which
// home the window opened.
class ProgramWindow
{
public:
    static constexpr QStringView homeLine = u"[AppShell] home: ";
    static constexpr std::chrono::seconds startSilenceLimit{30};
    // What the program logs when the keyring did not answer within the time it gives it: the
    // window then stays at the sign-in, as a user's would. On a busy machine the test's keyring
    // can answer that late, so the window is started again, up to startsForALateKeyring times:
    // beside a load on every processor it once answered late three times running.
    static constexpr QStringView keyringLateLine = u"[AuthBootstrap] session load: no answer";
    static constexpr int startsForALateKeyring = 6;

    enum class Keyring { own, none };

    // Null, with the reason in *why, when the bus, the keyring or the backend (on a database
    // tagged backendTag) did not start.
    static std::unique_ptr<ProgramWindow> start(const QString &backendTag, QString *why,
                                                Keyring keyring = Keyring::own);

    // Signs a user of these roles ("planner,driver") in on the backend and keeps the session in
    // the profile as the program keeps it; false when the backend or the keyring refused.
    [[nodiscard]] bool
    signInWithRememberMe(const QTemporaryDir &profile, const QString &phone, const QString &roles,
                         const QString &companyId = QStringLiteral("acme")) const;
    // The program's composition root over the profile, as the program builds it against the
    // backend (with the desktop's keyring store, on the test's bus), its language chosen.
    [[nodiscard]] std::unique_ptr<AppRoot> rootOf(const QTemporaryDir &profile) const;
    [[nodiscard]] LocalBackend &backend() const { return *m_backend; }
    // Starts the program as a window of the profile with the arguments and the input on its
    // standard input, on the offscreen platform, and stops it once it has told which home it
    // opened: the first line of its log from the home line on; empty when the program ended
    // first or said nothing for startSilenceLimit (a start slowed by a busy machine goes on
    // logging its steps; one that is silent that long has hung), and after the last start for a
    // late keyring. Why the program did not start goes to *startError, which stays empty when
    // it did.
    [[nodiscard]] QString homeOpened(const QString &program, const QTemporaryDir &profile,
                                     const QStringList &arguments, QString *startError,
                                     const QByteArray &input = {}) const;

    // The environment the program runs in as a window of the profile, on the offscreen
    // platform.
    [[nodiscard]] QProcessEnvironment environment(const QTemporaryDir &profile) const;

private:
    ProgramWindow() = default;

    // The home line, or empty; *keyringLate tells that the program gave up on the keyring.
    [[nodiscard]] static QString homeOpenedBy(QProcess &program, bool *keyringLate);

    std::unique_ptr<LocalBackend> m_backend;
    std::unique_ptr<PrivateKeyring> m_keyring;
    std::unique_ptr<PrivateSessionBus> m_bus;
};
