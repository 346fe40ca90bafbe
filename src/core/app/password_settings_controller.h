#pragma once

#include "core/admin/password_reset_answers.h"
#include "core/auth/auth_session.h"
#include "core/auth/password_reset_request.h"
#include "core/models/company/messenger_channel.h"
#include "core/platform/clipboard.h"
#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>
#include <QString>

class AuthPasswordService;
class DataSender;
class MessengerService;
class Notices;

// The signed-in user's own password: a change proven by the current one, with an optional
// confirmation to the user's own phone that says the password changed (never what it is). For
// an administrator also the pending reset requests of the company: answering one gives the
// account a generated password and opens WhatsApp on the user's phone with it.
//
// What it puts on the clipboard, or hands to a share sheet that may put it there, it clears
// from the clipboard when it goes (with its screen). Notices go to the window's notice bar.
class PasswordSettingsController : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype minimumLength = 4;

    struct Services
    {
        DataSender &sender;
        // The device's password flags.
        AuthPasswordService &passwords;
        MessengerService &messenger;
        Clipboard &clipboard;
        Notices &notices;
    };

    PasswordSettingsController(Services services, AuthSession session, QObject *parent = nullptr);
    ~PasswordSettingsController() override;

    [[nodiscard]] bool isBusy() const { return m_busy || m_resets.isBusy(); }
    [[nodiscard]] const AuthSession &session() const { return m_session; }
    // Whether the session may answer reset requests (its list may still be empty).
    [[nodiscard]] bool answersResetRequests() const;
    [[nodiscard]] const QList<PasswordResetRequest> &resetRequests() const
    {
        return m_resets.requests();
    }

    // A generated password for the new fields.
    [[nodiscard]] QString generate();
    // Nothing while a save or a reset is under way.
    // confirmToPhone: the confirmation goes to the user's own phone over the channel.
    void save(const QString &current, const QString &next, const QString &confirm,
              bool confirmToPhone, MessengerChannel channel);
    void reloadResetRequests();
    void answerResetRequest(const PasswordResetRequest &request);

Q_SIGNALS:
    void busyChanged(bool busy);
    void saved();
    void resetRequestsChanged();

private:
    LaunchedTask runSave(QString current, QString next, bool confirm, MessengerChannel channel);
    void sendConfirmation(MessengerChannel channel);
    void fail(const QString &notice);
    void setBusy(bool busy);

    Services m_services;
    AuthSession m_session;
    ClipboardGuard m_clipboard;
    bool m_busy = false;
    PasswordResetAnswers m_resets;
};
