#include "core/platform/app_context.h"
#include "core/platform/build_settings.h"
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

    QStringList problems = BuildSettings::current().problems();
    SqlitePreferenceStore preferences(SqlitePreferenceStore::defaultFilePath());
    AppContext::setPreferences(&preferences);
    if (!preferences.openProblem().isEmpty())
        problems << preferences.openProblem();
    for (const QString &problem : std::as_const(problems))
        qCWarning(lcApp).noquote() << u"[App] "_s + problem;

    StartWindow window(problems);
    window.show();
    return QApplication::exec();
}
