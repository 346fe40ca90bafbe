#include "core/app/app_root.h"
#include "core/app/controller_services.h"
#include "core/l10n/qt_translations.h"
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "core/platform/clock.h"
#include "core/platform/logging.h"
#include "core/platform/process_stats.h"
#include "core/platform/sqlite_preference_store.h"
#include "core/session/session_handover.h"
#include "core/update/app_version.h"
#include "screens/app/app_shell.h"
#include "screens/app/guarded_application.h"
#include "screens/app/ui_script_player.h"
#include "screens/platform/desktop_sound_output.h"
#include "screens/platform/desktop_url_launcher.h"
#include "screens/theme/app_theme.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

void reportSmoke(bool passed, const QString &report)
{
    const QString line = (passed ? u"[Smoke] passed: "_s : u"[Smoke] failed: "_s) + report;
    FILE *const stream = passed ? stdout : stderr;
    std::fprintf(stream, "%s\n", qPrintable(line));
    // The sign-in's verdict shows at once, not after a replayed drive that may take minutes.
    std::fflush(stream);
}

// The run command's smoke mode: once the first screen is on show, the program signs in with the
// account in TRABBET_SMOKE_ACCOUNT ("organisation phone credential"), reads from the backend as
// that user and exits with 0, or with 1 and the reason. With a recorded drive to replay, it then
// tracks the drive as that driver's shift and closes the shift when the drive has ended, before
// it exits; beforeReplay runs as the drive starts.
void runSmokeCheck(AppRoot &root, const QWidget &firstScreen,
                   const std::function<void()> &beforeReplay)
{
    const SmokeCheck::Account account
        = SmokeCheck::accountFromText(qEnvironmentVariable("TRABBET_SMOKE_ACCOUNT"));
    const auto finish = [](bool passed, const QString &report) {
        reportSmoke(passed, report);
        QCoreApplication::exit(passed ? 0 : 1);
    };
    auto *check = new SmokeCheck(ControllerServices::smokeCheck(root), account,
                                 QCoreApplication::instance());
    QObject::connect(check, &SmokeCheck::finished, check,
                     [&root, account, finish, beforeReplay](bool passed, const QString &report) {
                         if (!passed || root.settings().positionReplayFile.isEmpty()) {
                             finish(passed, report);
                             return;
                         }
                         reportSmoke(passed, report);
                         auto *shift = new ReplayedShift(ControllerServices::replayedShift(root),
                                                         account.phone, account.companyId,
                                                         QCoreApplication::instance());
                         QObject::connect(shift, &ReplayedShift::finished, finish);
                         beforeReplay();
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

// The timing mode: once the first screen is painted, prints how long that took and the resident
// memory, and exits.
void reportStartTime(const AppShell &window, const QElapsedTimer &sinceMain)
{
    QObject::connect(
        &window, &AppShell::framePainted, QCoreApplication::instance(),
        [sinceMain] {
            const auto sinceStart = ProcessStats::sinceProcessStart();
            const auto resident = ProcessStats::residentKiB();
            std::printf("[Startup] first screen painted %lld ms after the process started (%lld ms "
                        "after main); resident memory %.1f MiB\n",
                        sinceStart ? qlonglong(sinceStart->count()) : -1LL,
                        qlonglong(sinceMain.elapsed()), resident ? *resident / 1024.0 : -1.0);
            std::fflush(stdout);
            QCoreApplication::exit(0);
        },
        Qt::SingleShotConnection);
}

void reportScript(const QString &text, FILE *stream = stdout)
{
    std::fprintf(stream, "[Script] %s\n", qPrintable(text));
    // The test that drives the program reads each line as it comes.
    std::fflush(stream);
}

// The steps of the developer's script in the file; nothing, with the reason printed, when the
// file cannot be read or holds a line that is no step.
std::optional<QList<UiScript::Step>> readUiScript(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        reportScript(u"failed: cannot read %1: %2"_s.arg(path, file.errorString()), stderr);
        return std::nullopt;
    }
    const UiScript::Parsed script = UiScript::parse(QString::fromUtf8(file.readAll()));
    if (!script.error.isEmpty()) {
        reportScript(u"failed: "_s + script.error, stderr);
        return std::nullopt;
    }
    return script.steps;
}

// The script mode: the steps are played on the program's screens as they show; what the
// script says goes to the standard output. The program goes on running after the last step,
// as its user would leave it; a step that cannot be done ends it with 1.
void playUiScript(QList<UiScript::Step> steps, UiScriptPlayer::Services services)
{
    auto *player
        = new UiScriptPlayer(std::move(steps), std::move(services), QCoreApplication::instance());
    QObject::connect(player, &UiScriptPlayer::said, player,
                     [](const QString &text) { reportScript(text); });
    QObject::connect(player, &UiScriptPlayer::finished, player,
                     [](bool played, const QString &report) {
                         if (played) {
                             reportScript(report);
                             return;
                         }
                         reportScript(u"failed: "_s + report, stderr);
                         QCoreApplication::exit(1);
                     });
    player->start();
}

// The factor of --replay-speed: none when not given; a factor below 1 or not a number is
// refused with a warning.
std::optional<double> replaySpeedFrom(const QCommandLineParser &arguments,
                                      const QCommandLineOption &option)
{
    if (!arguments.isSet(option))
        return std::nullopt;
    bool read = false;
    const double factor = arguments.value(option).toDouble(&read);
    if (read && factor >= 1)
        return factor;
    qCWarning(lcApp).noquote() << u"[main] the replay speed is a factor of at least 1, not \"%1\""_s
                                      .arg(arguments.value(option));
    return std::nullopt;
}

// Every option the program takes, with its line of help.
struct ProgramOptions
{
    ProgramOptions()
    {
        // Qt's own help and version options would read in English: Qt has no Ukrainian for them.
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(smoke);
        parser.addOption(replay);
        parser.addOption(replaySpeed);
        parser.addOption(timing);
        parser.addOption(uiScript);
        // Read by the role router from the raw arguments (their form is checked there).
        parser.addOption(
            {u"desk-module"_s, S::u(u"Показати лише модуль робочого столу <id>."_s), u"id"_s});
        parser.addOption(
            {u"app-role"_s, S::u(u"Відкрити головний екран ролі <role>."_s), u"role"_s});
        // Read at start by the window another window starts (SessionHandover).
        QCommandLineOption handedSession(SessionHandover::inputSwitch.mid(2).toString(),
                                         S::u(u"Узяти сеанс, переданий на стандартний вхід."_s));
        handedSession.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(handedSession);
    }

    QCommandLineParser parser;
    const QCommandLineOption help{{u"h"_s, u"help"_s}, S::u(u"Показати ці опції й вийти."_s)};
    const QCommandLineOption version{{u"v"_s, u"version"_s},
                                     S::u(u"Показати версію програми й вийти."_s)};
    const QCommandLineOption smoke{
        u"smoke"_s,
        S::u(u"Показати перший екран, увійти, прочитати дані й вийти (із записаною поїздкою: "
             "спершу провести її як зміну водія)."_s)};
    const QCommandLineOption replay{
        u"position-replay"_s, S::u(u"Брати позиції з поїздки, записаної у <file>."_s), u"file"_s};
    const QCommandLineOption replaySpeed{
        u"replay-speed"_s,
        S::u(u"З --smoke і записаною поїздкою: відтворювати поїздку в <factor> разів швидше "
             "(годинник програми йде так само швидко від її початку); з --ui-script: від його "
             "кроку прискорення або з множником, який той крок називає."_s),
        u"factor"_s};
    const QCommandLineOption timing{
        u"startup-timing"_s,
        S::u(u"Вивести час до першого показаного екрана й зайняту пам'ять і вийти."_s)};
    const QCommandLineOption uiScript{
        u"ui-script"_s,
        S::u(u"Для розробників: відтворити кроки користувача з <file> на екранах програми."_s),
        u"file"_s};
};

// --help and --version print their answer and end the program with 0 before anything starts,
// the window system included, so that they also answer on a console without one; otherwise
// this returns. Options the parser does not know are reported later, when the program runs.
void answerHelpOrVersion(int &argc, char **argv)
{
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    ProgramOptions options;
    options.parser.parse(raw);
    const bool help = options.parser.isSet(options.help);
    if (!help && !options.parser.isSet(options.version))
        return;
    const QCoreApplication console(argc, argv);
    // Qt's own lines of the answer (its usage and options headings) in the program's language,
    // as the option texts are.
    QTranslator qtTexts;
    if (qtTexts.load(u"qtbase_uk"_s, QtTranslations::installedFolder()))
        QCoreApplication::installTranslator(&qtTexts);
    if (help)
        options.parser.showHelp(0);
    options.parser.showVersion();
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QCoreApplication::setApplicationName(u"Trabbet"_s);
    QCoreApplication::setOrganizationName(u"Trabbet"_s);
    QCoreApplication::setApplicationVersion(
        u"%1+%2"_s.arg(AppVersion::compiledName).arg(AppVersion::compiledBuild));
    answerHelpOrVersion(argc, argv);

    GuardedApplication app(argc, argv);
    AppTheme::apply(app);

    ProgramOptions options;
    const QCommandLineParser &arguments = options.parser;
    const bool understood = options.parser.parse(app.arguments());
    Logging::install(Logging::defaultLogFilePath());
    if (!understood)
        qCWarning(lcApp).noquote() << u"[main] "_s + arguments.errorText();

    BuildSettings settings = BuildSettings::load();
    if (arguments.isSet(options.replay))
        settings.positionReplayFile = arguments.value(options.replay);
    auto preferences
        = std::make_shared<SqlitePreferenceStore>(SqlitePreferenceStore::defaultFilePath());
    QStringList problems = settings.problems();
    if (!preferences->openProblem().isEmpty())
        problems << preferences->openProblem();
    for (const QString &problem : std::as_const(problems))
        qCWarning(lcApp).noquote() << u"[App] "_s + problem;

    std::optional<QList<UiScript::Step>> scriptSteps;
    if (arguments.isSet(options.uiScript)) {
        scriptSteps = readUiScript(arguments.value(options.uiScript));
        if (!scriptSteps)
            return 1;
    }

    const std::optional<double> speed = replaySpeedFrom(arguments, options.replaySpeed);
    const auto fastForward = speed ? std::make_shared<FastForwardClock>() : nullptr;
    AppRoot root({.settings = settings,
                  .preferences = preferences,
                  .clock = fastForward,
                  .urlLauncher = std::make_shared<DesktopUrlLauncher>(),
                  .soundOutput = std::make_shared<DesktopSoundOutput>()});
    const Translation::Installation translation(root.translation());
    const QtTranslations qtTexts(root.translation().locale());
    AppStart start(ControllerServices::appStart(root));
    start.begin(app.arguments());

    AppShell window(root, problems);
    window.show();
    // At the factor given, else at the --replay-speed factor.
    const std::function<void(std::optional<double>)> runFast
        = [fastForward, speed](std::optional<double> factor) {
              if (fastForward)
                  fastForward->setRate(factor.value_or(*speed));
          };
    if (arguments.isSet(options.smoke))
        runSmokeCheck(root, window, [runFast] { runFast(std::nullopt); });
    if (arguments.isSet(options.timing))
        reportStartTime(window, sinceMain);
    if (scriptSteps)
        playUiScript(*scriptSteps, {.clock = root.clock(), .fastForward = runFast});
    return QApplication::exec();
}
