#include "program_window.h"

#include "core/app/app_root.h"
#include "core/l10n/locale_service.h"
#include "core/l10n/translation.h"
#include "core/platform/sqlite_preference_store.h"
#include "kept_session.h"

#include <QDeadlineTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

bool ProgramWindow::signInWithRememberMe(const LocalBackend &backend, const QTemporaryDir &profile,
                                         const QString &phone, const QString &roles)
{
    const QString token = backend.signInNewUser(phone, u"acme"_s, roles);
    if (token.isEmpty())
        return false;
    // The program finds its preference store and keyring entry by its data folder.
    qputenv("TRABBET_DATA_DIR", profile.path().toUtf8());
    BuildSettings settings;
    settings.supabaseUrl = backend.rootUrl().toString();
    settings.supabaseAnonKey = backend.anonKey();
    AppRoot root({.settings = settings,
                  .preferences = std::make_shared<SqlitePreferenceStore>(
                      SqlitePreferenceStore::defaultFilePath()),
                  .deviceLanguageCode = u"uk"_s});
    root.translation().locale().setLocale(u"uk"_s);
    root.translation().locale().markFirstRunComplete(false);
    const AuthSession session(phone, u"acme"_s, u"Olena"_s, roles.split(u','));
    return keepSession(root, session, {token, {}});
}

QString ProgramWindow::homeOpenedBy(QProcess &program)
{
    const QDeadlineTimer deadline(30s);
    while (!deadline.hasExpired() && program.state() != QProcess::NotRunning) {
        while (program.canReadLine()) {
            const QString line = QString::fromUtf8(program.readLine());
            const qsizetype at = line.indexOf(homeLine);
            if (at >= 0)
                return line.mid(at).trimmed();
        }
        program.waitForReadyRead(200);
    }
    return {};
}

QProcessEnvironment ProgramWindow::environment(QProcessEnvironment base,
                                               const LocalBackend &backend,
                                               const QTemporaryDir &profile)
{
    base.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    base.insert(u"TRABBET_DATA_DIR"_s, profile.path());
    base.insert(u"TRABBET_SETTINGS"_s, profile.filePath(u"settings.ini"_s));
    base.insert(u"TRABBET_SUPABASE_URL"_s, backend.rootUrl().toString());
    base.insert(u"TRABBET_SUPABASE_ANON_KEY"_s, backend.anonKey());
    return base;
}
