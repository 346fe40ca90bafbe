#pragma once

#include "core/platform/launched_task.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class AppRoot;
class AppShellController;
class QLabel;
class QProgressDialog;
class ScreenFactory;
class ScreenNavigator;
class SnackBar;
class UpdateBanner;
class UpdateDialogs;

// The program's one window: the update banner above a navigator of screens. Its home is the
// first-run language screen while a first choice is needed, else the session bootstrap. A new
// language, or a new choice of one, builds every screen anew (back at the home of the session
// signed in to); a sign-out forgets the session and starts the window's root screen afresh.
class AppShell final : public QMainWindow
{
    Q_OBJECT

public:
    // startProblems: what keeps the program from working as configured, shown above the
    // screens.
    explicit AppShell(AppRoot &root, const QStringList &startProblems = {},
                      QWidget *parent = nullptr);
    ~AppShell() override;

    [[nodiscard]] ScreenNavigator &navigator() const { return *m_navigator; }
    [[nodiscard]] UpdateBanner &banner() const { return *m_banner; }
    [[nodiscard]] AppShellController &shell() const { return *m_shell; }
    // What builds the screens of the window's current root screen controller.
    [[nodiscard]] ScreenFactory &screens() const { return *m_screens; }
    [[nodiscard]] QString shownProblems() const;

    // Forgets the stored session and starts afresh at the root screen.
    void signOut();

Q_SIGNALS:
    // The window painted a frame; the first one is the program's first screen.
    void framePainted();

protected:
    bool event(QEvent *event) override;

private:
    void startShell();
    void buildHome();
    void rebuildWhenKeyChanged();
    void showLanguageProgress(bool busy);
    void applicationStateChanged(Qt::ApplicationState state);
    LaunchedTask forgetAndRestart();
    LaunchedTask installPendingUpdate();

    AppRoot &m_root;
    UpdateBanner *m_banner;
    QLabel *m_problems;
    ScreenNavigator *m_navigator;
    SnackBar *m_snackBar;
    UpdateDialogs *m_dialogs;
    std::unique_ptr<AppShellController> m_shell;
    // The controller's child.
    ScreenFactory *m_screens = nullptr;
    QPointer<QProgressDialog> m_languageProgress;
    QString m_applicationKey;
    bool m_wasActive = false;
    bool m_backgrounded = false;
};
