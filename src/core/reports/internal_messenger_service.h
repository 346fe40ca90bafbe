#pragma once

#include "core/platform/guarded.h"

#include <QObject>
#include <QString>
#include <QStringList>

class MessagingBackend;

// A report of the internal chat route as the office's report list keeps it: one
// `driver_reports` row with status "new" and the photos that uploaded.
class InternalMessengerService : public QObject
{
public:
    explicit InternalMessengerService(MessagingBackend &backend);

    // The photos of a report as stored: their addresses, and whether some were given and none
    // uploaded.
    struct StoredPhotos
    {
        QStringList addresses;
        bool lost = false;
    };

    // True when the row was stored. Photos that did not upload: the body says so.
    Guarded<bool> sendReport(QString body, QString companyId, QString driverName,
                             QString driverPhone, QString eventName, StoredPhotos photos,
                             QString subject);

    // The body, trimmed, with the warning line of photos that did not upload, in the body's
    // language.
    [[nodiscard]] static QString withPhotoWarning(const QString &body);

private:
    MessagingBackend &m_backend;
};
