#pragma once

#include "core/platform/launched_task.h"
#include "core/platform/notices.h"
#include "core/session/home_route.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class DataSender;
class LoginRouter;
class RestClient;
class SessionKeeper;
class SupabaseEndpoint;

// The sign-in with phone, organisation and password or PIN. The backend checks the
// credentials and answers with the account and its session token, which every later request
// carries; after a failure it tells a wrong password (also of the phone's only account in
// another organisation, where a right one signs in instead) from an unknown user, and the
// backend diagnosis explains an unknown user. The session, with the driver's cargo card when
// there is one, reaches its home through the role router; its home comes out of signedIn().
// Notices go to the window's notice bar.
class SignInController : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::seconds unknownUserNoticeDuration{8};

    struct Services
    {
        DataSender &sender;
        // Asked for its diagnosis of a backend whose accounts this client cannot read.
        RestClient &rest;
        // Takes the session token of the signed-in account.
        SupabaseEndpoint &endpoint;
        LoginRouter &router;
        Notices &notices;
        // Tells whether a sign-in can be remembered on this device.
        SessionKeeper &sessionKeeper;
        // A sign-in with it leaves the password-migration prompt to ask again.
        QString initialAccountPassword;
    };

    explicit SignInController(Services services, QObject *parent = nullptr);

    [[nodiscard]] bool isBusy() const { return m_busy; }
    // What the backend diagnosis answered: why this client finds no accounts.
    [[nodiscard]] const std::optional<QString> &diagnosis() const { return m_diagnosis; }

    // Asks the backend diagnosis once; its answer is held and shown.
    void diagnose();
    // Asks once whether a sign-in can be remembered for the next start.
    void checkRemembering();
    // Nothing while a sign-in is under way. The organisation is normalised first
    // (companyNormalised); a missing field is only noticed.
    void submit(const QString &companyId, const QString &phone, const QString &credential,
                bool rememberMe);

Q_SIGNALS:
    void busyChanged(bool busy);
    void companyNormalised(const QString &companyId);
    void diagnosisChanged(const QString &diagnosis);
    // No keyring keeps a session here: a sign-in lasts until the program ends.
    void rememberingUnavailable();
    void signedIn(const HomeRoute &route);

private:
    LaunchedTask runDiagnosis();
    LaunchedTask runRememberingCheck();
    LaunchedTask signIn(QString companyId, QString phone, QString credential, bool rememberMe);
    // The session of the signed-in account (its user map, with the driver's cargo card when he
    // has one), remembered as chosen, and its home.
    static QCoro::Task<HomeRoute> openSession(Services services, QMap<QString, QString> user,
                                              QString companyId, QString phone,
                                              HomeRoute::PasswordPrompt prompt, bool rememberMe);
    // Ends the sign-in with a notice.
    void fail(const QString &notice, std::chrono::milliseconds duration = Notices::defaultDuration);
    void setBusy(bool busy);
    void setDiagnosis(const std::optional<QString> &diagnosis);

    Services m_services;
    bool m_busy = false;
    std::optional<QString> m_diagnosis;
};
