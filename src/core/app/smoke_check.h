#pragma once

#include "core/platform/launched_task.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class Clock;
class ClockTimer;
class DataSender;
class SupabaseEndpoint;

// The whole path of the program checked once, for the run command's smoke mode: sign in to the
// backend with an account and read the place pins as that user, through the same senders the
// screens use. It tells its outcome once, as plain values.
class SmokeCheck : public QObject
{
    Q_OBJECT

public:
    struct Account
    {
        QString companyId;
        QString phone;
        QString credential;
    };

    struct Services
    {
        DataSender &sender;
        // Takes the session token of the account signed in.
        SupabaseEndpoint &endpoint;
        Clock &clock;
    };

    SmokeCheck(Services services, Account account, QObject *parent = nullptr);
    ~SmokeCheck() override;

    // Parses "organisation phone credential" (the form of the demo sign-in list); an account
    // with empty fields when the text has fewer than three words.
    [[nodiscard]] static Account accountFromText(const QString &text);

    void start(std::chrono::milliseconds limit);

Q_SIGNALS:
    void finished(bool passed, const QString &report);

private:
    LaunchedTask run();
    void finish(bool passed, const QString &report);

    Services m_services;
    Account m_account;
    std::unique_ptr<ClockTimer> m_deadline;
    bool m_finished = false;
};
