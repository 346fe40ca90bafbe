#pragma once

#include "core/auth/password_reset_request.h"
#include "core/platform/clipboard.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>

class DataSender;
class MessengerService;
class Notices;

// An administrator's answers to the pending password reset requests of the accounts it may
// reset: answering one gives the account a generated password, hands it to the administrator
// once (passwordGiven, with whether WhatsApp opened on the user's phone with it). What it puts on
// the clipboard it clears from there when it goes.
class PasswordResetAnswers final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        DataSender &sender;
        MessengerService &messenger;
        Clipboard &clipboard;
        Notices &notices;
    };

    explicit PasswordResetAnswers(Services services, QObject *parent = nullptr);

    [[nodiscard]] bool isBusy() const { return m_busy; }
    [[nodiscard]] const QList<PasswordResetRequest> &requests() const { return m_requests; }

    // The requests shown stay until a read succeeds.
    void reload();
    // Nothing while an answer is under way.
    void answer(const PasswordResetRequest &request);

Q_SIGNALS:
    void busyChanged(bool busy);
    void requestsChanged();
    // The new password of an answered request and the message that carries it to the user,
    // for the administrator to see this once; messageOpened tells whether WhatsApp opened with
    // the message, else the administrator passes it on by hand.
    void passwordGiven(const QString &phone, const QString &password, const QString &message,
                       bool messageOpened);

private:
    LaunchedTask load();
    LaunchedTask reset(PasswordResetRequest request);
    void setBusy(bool busy);

    Services m_services;
    ClipboardGuard m_clipboard;
    bool m_busy = false;
    QList<PasswordResetRequest> m_requests;
};
