#pragma once

#include "core/platform/launched_task.h"
#include "home_route.h"

#include <QObject>
#include <QString>

class AppRoot;

// The sign-in with phone, organisation and password or PIN: the backend checks the
// credentials and answers with the account and its session token, which every later request
// carries; the session's home comes out of signedIn().
class SignInController : public QObject
{
    Q_OBJECT

public:
    explicit SignInController(AppRoot &root, QObject *parent = nullptr);

    [[nodiscard]] bool isBusy() const { return m_busy; }
    // Nothing while a sign-in is under way.
    void submit(const QString &companyId, const QString &phone, const QString &credential,
                bool rememberMe);

Q_SIGNALS:
    void busyChanged(bool busy);
    void signedIn(const HomeRoute &route);
    // The text shown to the user.
    void failed(const QString &message);

private:
    LaunchedTask signIn(QString companyId, QString phone, QString credential, bool rememberMe);
    void setBusy(bool busy);

    AppRoot &m_root;
    bool m_busy = false;
};
