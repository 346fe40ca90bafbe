/*
 * Builds the window around one AppShellController at a time and changes its screens when that
 * controller or the language calls for it. startShell makes the controller with its screen
 * factory, and buildHome replaces the navigator's screens with the first-run choice or the session
 * bootstrap. A sign-out forgets the session, sets the old controller aside for deletion and runs
 * startShell again, while the banner, problem line, navigator and snack bar stay. Notices, painted
 * frames and returns from the background are passed on here too.
 */
#include "app_shell.h"

#include "core/app/app_root.h"
#include "core/app/app_shell_controller.h"
#include "core/app/controller_services.h"
#include "core/app/language_switch.h"
#include "core/l10n/s.h"
#include "core/l10n/translation.h"
#include "core/platform/notices.h"
#include "core/session/session_keeper.h"
#include "core/update/update_service.h"
#include "screen_factory.h"
#include "screens/chrome/screen_navigator.h"
#include "screens/chrome/snack_bar.h"
#include "screens/l10n/first_run_language_screen.h"
#include "update_banner.h"
#include "update_dialogs.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

AppShell::AppShell(AppRoot &root, const QStringList &startProblems, QWidget *parent)
    : QMainWindow(parent)
    , m_root(root)
    , m_banner(new UpdateBanner(root.updates()))
    , m_problems(new QLabel(startProblems.join(u'\n')))
    , m_navigator(new ScreenNavigator)
    , m_snackBar(nullptr)
    , m_dialogs(new UpdateDialogs(this))
{
    setWindowTitle(u"Trabbet"_s);
    m_problems->setObjectName(u"startProblems"_s);
    m_problems->setWordWrap(true);
    m_problems->setStyleSheet(u"background: #2A2A2A; color: #FFB300; padding: 8px;"_s);
    m_problems->setVisible(!startProblems.isEmpty());
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_banner);
    layout->addWidget(m_problems);
    layout->addWidget(m_navigator, 1);
    setCentralWidget(column);
    // Has to exist before the connections below, which take it as their receiver.
    m_snackBar = new SnackBar(root.clock(), this);
    resize(1100, 760);

    connect(m_banner, &UpdateBanner::installRequested, this,
            [this] { launch(installPendingUpdate()); });
    connect(m_navigator, &ScreenNavigator::signOutRequested, this, &AppShell::signOut);
    connect(&root.notices(), &Notices::posted, m_snackBar, &SnackBar::showNotice);
    connect(&root.notices(), &Notices::dismissedAll, m_snackBar, &QWidget::hide);
    // signOut may return before the new root screen is up, so the reason goes to the window's
    // snack bar, which outlasts the change of screens.
    root.onSessionRefused(this, [this] {
        signOut();
        // Nobody asked for this sign-out: the sign-in form comes with the reason.
        m_root.notices().post(S::u(u"Сеанс завершено: пароль або права облікового запису "
                                   "змінилися. Увійдіть знову."_s),
                              NoticeTone::warning, 10s);
    });
    connect(&root.translation().locale(), &LocaleService::changed, this,
            &AppShell::rebuildWhenKeyChanged);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            &AppShell::applicationStateChanged);
    // Comes last: it builds into m_navigator, and whatever the start sets off finds the
    // connections above in place.
    startShell();
}

AppShell::~AppShell() = default;

QString AppShell::shownProblems() const
{
    // isVisibleTo asks whether the label would show along with the window, so the text is returned
    // even before the window itself is shown.
    return m_problems->isVisibleTo(this) ? m_problems->text() : QString();
}

void AppShell::startShell()
{
    // While the key is empty rebuildWhenKeyChanged does nothing, so a locale change during the
    // start cannot trigger a rebuild before a home exists.
    m_applicationKey.clear();
    m_shell = std::make_unique<AppShellController>(ControllerServices::appShell(m_root));
    m_screens = new ScreenFactory(m_root, *m_shell, *m_navigator);
    connect(m_shell.get(), &AppShellController::homeChanged, this, &AppShell::buildHome);
    LanguageSwitch *const languages = &m_shell->languageSwitch();
    connect(languages, &LanguageSwitch::busyChanged, this, &AppShell::showLanguageProgress);
    connect(languages, &LanguageSwitch::packRequested, this,
            [this] { m_snackBar->showNotice(S::get(u"language_pack_queued"_s), 4s); });
    m_shell->start();
    buildHome();
}

void AppShell::buildHome()
{
    // Noted before anything is built: later locale changes are compared with the key this home was
    // built for.
    m_applicationKey = m_shell->applicationKey();
    LocaleService &locale = m_root.translation().locale();
    // Every text is looked up as its screen is built: the packs of the language come first.
    m_root.translation().packs().ensureLoaded(locale.code());
    setLocale(QLocale(locale.code()));
    if (m_shell->isFirstRunLanguagePending()) {
        FirstRunLanguageChoice *const choice = &m_shell->firstRunChoice();
        m_navigator->replaceAll([choice, &locale] {
            return std::make_unique<FirstRunLanguageScreen>(*choice, locale);
        });
        return;
    }
    // The builder holds a copy of the pointer, so it keeps to this shell's factory even after
    // startShell has replaced m_screens.
    ScreenFactory *const screens = m_screens;
    m_navigator->replaceAll([screens] { return screens->authBootstrap(); });
}

void AppShell::rebuildWhenKeyChanged()
{
    if (!m_applicationKey.isEmpty() && m_shell->applicationKey() != m_applicationKey)
        buildHome();
}

void AppShell::signOut()
{
    launch(forgetAndRestart());
}

LaunchedTask AppShell::forgetAndRestart()
{
    // Awaited before the restart, so that the new bootstrap begins only after the session was
    // forgotten.
    co_await m_root.sessionKeeper().forget();
    // The old root screen may be the one asking: it goes once control is back in the loop, and
    // with the window at the latest.
    AppShellController *const old = m_shell.release();
    old->setParent(this);
    old->deleteLater();
    startShell();
}

LaunchedTask AppShell::installPendingUpdate()
{
    // The dialogs are the window's child and may go while the coroutine is suspended; the QPointer
    // then turns null instead of dangling.
    const QPointer<UpdatePrompts> prompts = m_dialogs;
    co_await m_root.updates().installPendingWindowsUpdate(prompts);
}

void AppShell::showLanguageProgress(bool busy)
{
    if (!busy) {
        // The dialog deletes itself on close, which clears the QPointer, so one that is already
        // gone is skipped.
        if (m_languageProgress)
            m_languageProgress->close();
        return;
    }
    auto *progress
        = new QProgressDialog(S::get(u"installing_language_pack"_s), QString(), 0, 0, this);
    progress->setObjectName(u"languageProgress"_s);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->setWindowModality(Qt::WindowModal);
    progress->setMinimumDuration(0);
    m_languageProgress = progress;
    progress->open();
}

void AppShell::applicationStateChanged(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive) {
        // m_wasActive stays true after the first activation. Inactive then active at program start
        // gives no resumed(); active, inactive, hidden, active gives exactly one.
        m_backgrounded = m_wasActive;
        return;
    }
    m_wasActive = true;
    if (std::exchange(m_backgrounded, false))
        m_shell->resumed();
}

bool AppShell::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    // An update request of the top-level widget is where the window's frame is painted and
    // flushed; the root screen's steps after a frame follow it.
    if (event->type() == QEvent::UpdateRequest) {
        // m_shell is read when the timer fires, so a controller replaced in the meantime is not
        // touched; the window as context drops the call if it is destroyed first.
        QTimer::singleShot(0, this, [this] {
            m_shell->bindPrompts(m_dialogs);
            m_shell->framePainted();
            Q_EMIT framePainted();
        });
    }
    return handled;
}
