#pragma once

#include "core/platform/launched_task.h"

#include <QObject>
#include <QString>

class AuthPasswordService;
class DataSender;
class Notices;

// The forgotten password: the request goes to the administrators of the account's company,
// who send a new password to the user's own phone. The requester learns only whether it was
// filed. After a filed request the device waits a cool-down before it asks again for that
// phone. Notices go to the window's notice bar.
class PasswordResetRequestController : public QObject
{
    Q_OBJECT

public:
    static constexpr int minimumPhoneDigits = 8;

    struct Services
    {
        DataSender &sender;
        // Keeps the cool-down of each phone.
        AuthPasswordService &passwords;
        Notices &notices;
    };

    explicit PasswordResetRequestController(Services services, QObject *parent = nullptr);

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

    Services m_services;
    bool m_busy = false;
};
