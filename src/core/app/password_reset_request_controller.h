#pragma once

#include "core/platform/launched_task.h"

#include <QObject>
#include <QString>

class AppRoot;

// The forgotten password: the request goes to the administrators of the account's company,
// who send a new password to the user's own phone. The requester learns only whether it was
// filed. After a filed request the device waits a cool-down before it asks again for that
// phone. Notices go to the root's notice bar.
class PasswordResetRequestController : public QObject
{
    Q_OBJECT

public:
    static constexpr int minimumPhoneDigits = 8;

    explicit PasswordResetRequestController(AppRoot &root, QObject *parent = nullptr);

    [[nodiscard]] bool isBusy() const { return m_busy; }
    // Nothing while a request is under way.
    void submit(const QString &phone, const QString &companyId);

Q_SIGNALS:
    void busyChanged(bool busy);
    void filed();

private:
    LaunchedTask request(QString phone, QString companyId);
    void fail(const QString &notice);
    void setBusy(bool busy);

    AppRoot &m_root;
    bool m_busy = false;
};
