/*
 * Runs the built program as a child process against a local backend and a private session bus, and
 * reads from its output which home it opened. start() prepares the bus and backend;
 * signInWithRememberMe() can then leave a session in a profile folder, and homeOpened() starts the
 * program on that same folder. Both sides must agree on data folder, backend address, key and bus,
 * or the program would not find the session that was kept.
 */
#include "program_window.h"

#include "core/app/app_root.h"
#include "core/l10n/locale_service.h"
#include "core/l10n/translation.h"
#include "core/platform/sqlite_preference_store.h"
#include "kept_session.h"
#include "stop_process.h"

#include <QDeadlineTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

std::unique_ptr<ProgramWindow> ProgramWindow::start(const QString &backendTag, QString *why,
                                                    Keyring keyring)
{
    std::unique_ptr<ProgramWindow> windows(new ProgramWindow);
    // Exactly one of m_keyring and m_bus is set, which environment() relies on. Without a keyring
    // of its own, the program gets a bare bus with no secret service on it.
    if (keyring == Keyring::own) {
        windows->m_keyring = PrivateKeyring::start(why);
        if (!windows->m_keyring)
            return nullptr;
        // Done before any AppRoot exists, since a process keeps the session bus it first connects
        // to.
        windows->m_keyring->useInThisProcess();
    } else {
        windows->m_bus = PrivateSessionBus::start(why);
        if (!windows->m_bus)
            return nullptr;
        windows->m_bus->useInThisProcess();
    }
    windows->m_backend = LocalBackend::create(backendTag, why);
    if (!windows->m_backend || !windows->m_backend->start({}, why))
        return nullptr;
    return windows;
}

std::unique_ptr<AppRoot> ProgramWindow::rootOf(const QTemporaryDir &profile) const
{
    // The program finds its preference store and keyring entry by its data folder.
    qputenv("TRABBET_DATA_DIR", profile.path().toUtf8());
    BuildSettings settings;
    settings.supabaseUrl = m_backend->rootUrl().toString();
    settings.supabaseAnonKey = m_backend->anonKey();
    auto root = std::make_unique<AppRoot>(AppRoot::Setup{
        .settings = settings,
        .preferences
        = std::make_shared<SqlitePreferenceStore>(SqlitePreferenceStore::defaultFilePath()),
        .deviceLanguageCode = u"uk"_s});
    root->translation().locale().setLocale(u"uk"_s);
    root->translation().locale().markFirstRunComplete(false);
    return root;
}

bool ProgramWindow::signInWithRememberMe(const QTemporaryDir &profile, const QString &phone,
                                         const QString &roles, const QString &companyId) const
{
    // The user is created on the backend first; an empty token means that failed, and nothing is
    // kept in the profile.
    const QString token = m_backend->signInNewUser(phone, companyId, roles);
    if (token.isEmpty())
        return false;
    // Built on the caller's profile, so the session is kept where a program started on that
    // profile looks.
    const std::unique_ptr<AppRoot> root = rootOf(profile);
    // The roles come as one comma-separated string: "a,b" becomes a list of two.
    const AuthSession session(phone, companyId, u"Olena"_s, roles.split(u','));
    return keepSession(*root, session, {token, {}});
}

QString ProgramWindow::homeOpened(const QString &program, const QTemporaryDir &profile,
                                  const QStringList &arguments, QString *startError,
                                  const QByteArray &input) const
{
    // Each round uses a fresh process. Only a late keyring leads to another round, and no more
    // than startsForALateKeyring are made; if the last is late too, the result is empty.
    for (int start = 1;; ++start) {
        QProcess window;
        window.setProcessEnvironment(environment(profile));
        // Standard error is merged into the output, so the home line is found on whichever stream
        // it is written.
        window.setProcessChannelMode(QProcess::MergedChannels);
        window.start(program, arguments);
        // The only place that sets *startError, which must not be null; an empty result with it
        // untouched means the program ran but named no home.
        if (!window.waitForStarted()) {
            *startError = window.errorString();
            return {};
        }
        // Written whole and closed at once, as a window hands a session over.
        window.write(input);
        window.closeWriteChannel();
        bool keyringLate = false;
        const QString opened = homeOpenedBy(window, &keyringLate);
        // The program is stopped whether or not it named a home, so none is left running when the
        // next round starts.
        stopProcess(window);
        if (!keyringLate || start == startsForALateKeyring)
            return opened;
        qInfo().noquote() << u"The keyring answered the window too late; it starts again"_s;
    }
}

QString ProgramWindow::homeOpenedBy(QProcess &program, bool *keyringLate)
{
    // What the program said, told when no home line comes: why it hung or ended is in there.
    QStringList said;
    QDeadlineTimer silence(startSilenceLimit);
    while (!silence.hasExpired() && program.state() != QProcess::NotRunning) {
        while (program.canReadLine()) {
            // Each line restarts the limit, so it bounds the silence between lines and not the
            // whole run: a slow program that keeps talking is not cut off.
            silence = QDeadlineTimer(startSilenceLimit);
            const QString line = QString::fromUtf8(program.readLine());
            const qsizetype at = line.indexOf(homeLine);
            if (at >= 0)
                return line.mid(at).trimmed();
            if (line.contains(keyringLateLine)) {
                *keyringLate = true;
                return {};
            }
            said.append(line.trimmed());
        }
        program.waitForReadyRead(200);
    }
    // Takes in what is still unread, including a last line without a line end, for the warning.
    said.append(QString::fromUtf8(program.readAll()).trimmed());
    qWarning().noquote() << u"No home line from the program (%1); it said:\n%2"_s.arg(
        program.state() == QProcess::NotRunning
            ? u"it ended"_s
            : u"silent for %1 s"_s.arg(std::chrono::seconds(startSilenceLimit).count()),
        said.join(u'\n'));
    return {};
}

QProcessEnvironment ProgramWindow::environment(const QTemporaryDir &profile) const
{
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    // Starts from this machine's environment and replaces the session bus, then the entries below.
    QProcessEnvironment environment
        = m_keyring ? m_keyring->environment(system) : m_bus->environment(system);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    // The same folder, address and key that rootOf() uses, so the program and the AppRoot that
    // kept the session share one store and one backend.
    environment.insert(u"TRABBET_DATA_DIR"_s, profile.path());
    environment.insert(u"TRABBET_SETTINGS"_s, profile.filePath(u"settings.ini"_s));
    environment.insert(u"TRABBET_SUPABASE_URL"_s, m_backend->rootUrl().toString());
    environment.insert(u"TRABBET_SUPABASE_ANON_KEY"_s, m_backend->anonKey());
    return environment;
}
