/*
 * Drives the application frame after start: it settles the language, decides whether the home is
 * the first-run language pick, and starts the update checks and the retention purge. The language
 * steps run as a coroutine with time limits, so a silent step delays the start but cannot stop it.
 * An update pass is requested by the first frame, by the frame after the language steps, by a
 * resume and by the timer. The window has to report its frames through framePainted() and bind its
 * prompts, or queued actions and update checks do not get through.
 */
#include "app_shell_controller.h"

#include "core/l10n/language_gate.h"
#include "core/l10n/translation.h"
#include "core/platform/clock.h"
#include "core/platform/time_limit.h"
#include "core/session/frame_logging.h"
#include "core/update/update_prompts.h"
#include "core/update/update_service.h"
#include "first_run_language_choice.h"
#include "language_switch.h"
#include "services/supabase/retention_purge_service.h"

using namespace Qt::StringLiterals;

AppShellController::AppShellController(Services services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_firstRunChoice(std::make_unique<FirstRunLanguageChoice>(
          services.translation, services.languageGate, services.sender))
    , m_languageSwitch(std::make_unique<LanguageSwitch>(services.translation, services.sender))
    , m_updateTimer(services.clock.createTimer())
{
    connect(m_firstRunChoice.get(), &FirstRunLanguageChoice::chosen, this,
            &AppShellController::languageChosen);
    connect(m_updateTimer.get(), &ClockTimer::timeout, this,
            &AppShellController::requestUpdatePass);
}

AppShellController::~AppShellController() = default;

void AppShellController::start()
{
    launch(initLocale());
    // The timer comes from the injected clock, so a test clock also governs the periodic passes.
    m_updateTimer->start(updateInterval);
}

QString AppShellController::applicationKey() const
{
    const LocaleService &locale = m_services.translation.locale();
    // Code "en" at revision 3 gives "tb_l10n_en_3". The revision makes the key change even when
    // the language code stays the same.
    return u"tb_l10n_%1_%2"_s.arg(locale.code(), QString::number(locale.revision()));
}

LaunchedTask AppShellController::initLocale()
{
    LanguageGate &gate = m_services.languageGate;
    Clock &clock = m_services.clock;
    QString failure;
    bool pickNeeded = false;

    auto init = gate.init();
    const std::chrono::milliseconds initLimit = localeInitLimit;
    const bool initialised = co_await TimeLimit::awaitWithin(clock, std::move(init), initLimit);
    if (initialised) {
        auto asking = gate.needsFirstRunLanguagePick();
        const std::chrono::milliseconds askLimit = firstRunLimit;
        // An empty optional means that no answer came in time. It counts as no pick needed, so the
        // user reaches the normal home.
        const std::optional<bool> needed
            = co_await TimeLimit::awaitWithin(clock, std::move(asking), askLimit);
        pickNeeded = needed.value_or(false);
        if (!needed) {
            failure = u"needsFirstRunLanguagePick: no answer within %1 ms"_s.arg(askLimit.count());
        } else if (!pickNeeded) {
            // Marks the first run complete only on a definite no; after a time-out it stays
            // unmarked.
            const bool notify = false;
            auto marking = gate.markFirstRunComplete(notify);
            const bool marked
                = co_await TimeLimit::awaitWithin(clock, std::move(marking), askLimit);
            if (!marked)
                failure = u"markFirstRunComplete: no answer within %1 ms"_s.arg(askLimit.count());
        }
    } else {
        failure = u"LocaleService.init: no answer within %1 ms"_s.arg(initLimit.count());
    }
    // At most one step can have failed, since each runs only after the one before it answered.
    if (!failure.isEmpty())
        qCInfo(lcFrame).noquote() << u"[AppShell] locale init failed → continue: "_s + failure;

    if (pickNeeded && !m_firstRunPending) {
        m_firstRunPending = true;
        Q_EMIT homeChanged();
    }
    // Queued after homeChanged(), so the pass waits for a frame painted after that signal. It is
    // requested even when a language step failed.
    afterNextFrame([this] { requestUpdatePass(); });
}

void AppShellController::languageChosen()
{
    // A choice made when no pick is pending must not rebuild the home.
    if (!m_firstRunPending)
        return;
    m_firstRunPending = false;
    Q_EMIT homeChanged();
}

void AppShellController::afterNextFrame(std::function<void()> action)
{
    m_afterNextFrame.append(std::move(action));
}

void AppShellController::framePainted()
{
    // Empties the list before anything runs, so an action that queues another leaves it for the
    // next frame and does not change the list being walked.
    const QList<std::function<void()>> due = std::exchange(m_afterNextFrame, {});
    if (!m_firstFramePainted) {
        // Set before the calls, so the purge is launched once in the controller's life.
        m_firstFramePainted = true;
        requestUpdatePass();
        launch(purge());
    }
    for (const std::function<void()> &action : due)
        action();
}

void AppShellController::bindPrompts(UpdatePrompts *prompts)
{
    // A pass already waiting finds the new prompts at its next attempt.
    m_prompts = prompts;
}

void AppShellController::resumed()
{
    requestUpdatePass();
}

void AppShellController::requestUpdatePass()
{
    launch(updatePass());
}

// Phone over-the-air updates do not exist on the desktop, so a pass is the Windows check: it
// waits a while for the window's prompts, which come after the window's first frame.
LaunchedTask AppShellController::updatePass()
{
    // The prompts are looked for before each sleep, so a pass with prompts already bound starts
    // its check without delay.
    for (int attempt = 0; attempt < windowsCheckAttempts; ++attempt) {
        if (m_prompts) {
            // A guarded pointer, because the prompts may be destroyed while the check is
            // suspended; it then turns null instead of dangling.
            const QPointer<UpdatePrompts> prompts = m_prompts;
            co_await m_services.updates.checkWindowsSetupUpdate(prompts);
            co_return;
        }
        const std::chrono::milliseconds retry = windowsCheckRetry;
        co_await m_services.clock.sleep(retry);
    }
    qCInfo(lcFrame).noquote() << u"[AppShell] Windows check skipped — no navigator context"_s;
}

LaunchedTask AppShellController::purge()
{
    co_await m_services.retentionPurge.maybeRun();
}
