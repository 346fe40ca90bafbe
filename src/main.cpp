#include "core/app/app_root.h"
#include "core/app/replayed_shift.h"
#include "core/app/smoke_check.h"
#include "core/l10n/translation.h"
#include "core/platform/logging.h"
#include "core/platform/sqlite_preference_store.h"
#include "screens/app/start_window.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWindow>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

void reportSmoke(bool passed, const QString &report)
{
    const QString line = (passed ? u"[Smoke] passed: "_s : u"[Smoke] failed: "_s) + report;
    std::fprintf(passed ? stdout : stderr, "%s\n", qPrintable(line));
}

// The run command's smoke mode: once the first screen is on show, the program signs in with the
// account in TRABBET_SMOKE_ACCOUNT ("organisation phone credential"), reads from the backend as
// that user and exits with 0, or with 1 and the reason. With a recorded drive to replay, it then
// tracks the drive as that driver's shift and closes the shift when the drive has ended, before
// it exits.
void runSmokeCheck(AppRoot &root, const QWidget &firstScreen)
{
    const SmokeCheck::Account account
        = SmokeCheck::accountFromText(qEnvironmentVariable("TRABBET_SMOKE_ACCOUNT"));
    const auto finish = [](bool passed, const QString &report) {
        reportSmoke(passed, report);
        QCoreApplication::exit(passed ? 0 : 1);
    };
    auto *check = new SmokeCheck(root, account, QCoreApplication::instance());
    QObject::connect(check, &SmokeCheck::finished, check,
                     [&root, account, finish](bool passed, const QString &report) {
                         if (!passed || root.settings().positionReplayFile.isEmpty()) {
                             finish(passed, report);
                             return;
                         }
                         reportSmoke(passed, report);
                         auto *shift = new ReplayedShift(root, account.phone, account.companyId,
                                                         QCoreApplication::instance());
                         QObject::connect(shift, &ReplayedShift::finished, finish);
                         shift->start();
                     });

    // The window is exposed some event-loop turns after show().
    auto *waitForScreen = new QTimer(check);
    const QDeadlineTimer screenDeadline(5s);
    QObject::connect(waitForScreen, &QTimer::timeout, check,
                     [check, waitForScreen, screenDeadline, &firstScreen, finish] {
                         const QWindow *window = firstScreen.windowHandle();
                         if (window && window->isExposed()) {
                             waitForScreen->stop();
                             check->start(30s);
                         } else if (screenDeadline.hasExpired()) {
                             waitForScreen->stop();
                             finish(false, u"the first screen was not shown"_s);
                         }
                     });
    waitForScreen->start(20ms);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Trabbet"_s);
    QApplication::setOrganizationName(u"Trabbet"_s);

    QCommandLineParser arguments;
    const QCommandLineOption smoke(
        u"smoke"_s,
        u"Show the first screen, sign in, read from the backend and exit (with a "
        "replayed drive: track it as the driver's shift first)."_s);
    arguments.addOption(smoke);
    const QCommandLineOption replay(u"position-replay"_s,
                                    u"Use the drive recorded in <file> as the positions."_s,
                                    u"file"_s);
    arguments.addOption(replay);
    arguments.process(app);

    Logging::install(Logging::defaultLogFilePath());

    BuildSettings settings = BuildSettings::load();
    if (arguments.isSet(replay))
        settings.positionReplayFile = arguments.value(replay);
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
    if (arguments.isSet(smoke))
        runSmokeCheck(root, window);
    return QApplication::exec();
}
