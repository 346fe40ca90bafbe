#pragma once

#include "core/platform/launched_task.h"

#include <QList>
#include <QObject>
#include <QString>

class AppVersion;
class MessagingBackend;

// A message to the makers of the program (a fault, a request or an idea): one row of the
// backend's feedback with the app version and the operating system. Nothing is queued: a
// refused send leaves the text for another try.
class UserFeedbackController final : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        MessagingBackend &backend;
        const AppVersion &version;
        // The operating system's name, a blank and its version.
        QString deviceInfo;
    };

    struct Category
    {
        QString key;
        QString title;
        QString subtitle;
    };

    enum class Outcome { emptyMessage, sent, failed };
    Q_ENUM(Outcome)

    UserFeedbackController(QString driverPhone, QString companyId, Services services,
                           QObject *parent = nullptr);

    // In the interface language of the first call in this process.
    [[nodiscard]] static const QList<Category> &categories();
    // The device as the feedback names it: "windows" on Windows, else the system's kind.
    [[nodiscard]] static QString currentDeviceInfo();

    [[nodiscard]] const QString &category() const { return m_category; }
    void chooseCategory(const QString &key);
    [[nodiscard]] bool sending() const { return m_sending; }

    // Sends the trimmed message; finished() tells how it went.
    void submit(const QString &message);

Q_SIGNALS:
    void changed();
    void finished(UserFeedbackController::Outcome outcome);

private:
    LaunchedTask send(QString message);

    QString m_driverPhone;
    QString m_companyId;
    Services m_services;
    QString m_category = QStringLiteral("bug");
    bool m_sending = false;
};
