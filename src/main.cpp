#include "core/app/app_root.h"
#include "core/l10n/translation.h"
#include "core/platform/logging.h"
#include "core/platform/sqlite_preference_store.h"
#include "screens/app/start_window.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Trabbet"_s);
    QApplication::setOrganizationName(u"Trabbet"_s);

    Logging::install(Logging::defaultLogFilePath());

    const BuildSettings settings = BuildSettings::load();
    auto preferences = std::make_shared<SqlitePreferenceStore>(
        SqlitePreferenceStore::defaultFilePath());
    QStringList problems = settings.problems();
    if (!preferences->openProblem().isEmpty())
        problems << preferences->openProblem();
    for (const QString &problem : std::as_const(problems))
        qCWarning(lcApp).noquote() << u"[App] "_s + problem;

    AppRoot root({.settings = settings, .preferences = preferences});
    const Translation::Installation translation(root.translation());

    StartWindow window(problems);
    window.show();
    return QApplication::exec();
}
