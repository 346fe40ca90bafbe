#pragma once

#include "core/platform/launched_task.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class Clock;
class ClockTimer;
class DataSender;
class FirstRunLanguageChoice;
class LanguageGate;
class LanguageSwitch;
class RetentionPurgeService;
class Translation;
class UpdatePrompts;
class UpdateService;

// What the root screen owns for the life of its window: the language initialisation with the
// first-run language gate, the update pass after the first frame, every 1800 s and on every
// resume, and the retention purge after the first frame. A sign-out makes a fresh one.
class AppShellController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds updateInterval{1800};
    static constexpr std::chrono::seconds localeInitLimit{2};
    static constexpr std::chrono::seconds firstRunLimit{1};
    static constexpr int windowsCheckAttempts = 15;
    static constexpr std::chrono::milliseconds windowsCheckRetry{200};

    struct Services
    {
        Translation &translation;
        LanguageGate &languageGate;
        // Where a chosen language is recorded and a language pack asked for.
        DataSender &sender;
        UpdateService &updates;
        RetentionPurgeService &retentionPurge;
        Clock &clock;
    };

    explicit AppShellController(Services services, QObject *parent = nullptr);
    ~AppShellController() override;

    // Starts the language initialisation and the periodic update pass.
    void start();

    // While true the home screen is the first-run language screen.
    [[nodiscard]] bool isFirstRunLanguagePending() const { return m_firstRunPending; }
    [[nodiscard]] FirstRunLanguageChoice &firstRunChoice() { return *m_firstRunChoice; }
    [[nodiscard]] LanguageSwitch &languageSwitch() { return *m_languageSwitch; }
    // The key of the whole application: a new one (another language or a new choice of one)
    // means every screen is built anew.
    [[nodiscard]] QString applicationKey() const;

    // The window painted a frame; the first one starts the update pass and the purge.
    void framePainted();
    // The window's prompts, once it can show dialogs.
    void bindPrompts(UpdatePrompts *prompts);
    // The application came back to the foreground.
    void resumed();
    // Starts an update pass without waiting for it (the sign-in form and a restored home do,
    // after their first frame).
    void requestUpdatePass();

Q_SIGNALS:
    // The home screen changed between the first-run language screen and the session bootstrap.
    void homeChanged();

private:
    LaunchedTask initLocale();
    LaunchedTask updatePass();
    LaunchedTask purge();
    void afterNextFrame(std::function<void()> action);
    void languageChosen();

    Services m_services;
    std::unique_ptr<FirstRunLanguageChoice> m_firstRunChoice;
    std::unique_ptr<LanguageSwitch> m_languageSwitch;
    std::unique_ptr<ClockTimer> m_updateTimer;
    QPointer<UpdatePrompts> m_prompts;
    QList<std::function<void()>> m_afterNextFrame;
    bool m_firstRunPending = false;
    bool m_firstFramePainted = false;
};
