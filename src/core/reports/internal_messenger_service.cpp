/*
 * Turns a finished report text and the outcome of its photo upload into one draft and hands it to
 * the messaging backend. The warning about lost photos goes into the body before the draft is
 * stored.
 */
#include "internal_messenger_service.h"

#include "core/fleet_chat/fleet_chat_report_labels.h"
#include "services/backend/messaging_backend.h"

using namespace Qt::StringLiterals;

InternalMessengerService::InternalMessengerService(MessagingBackend &backend)
    : m_backend(backend)
{
}

QString InternalMessengerService::withPhotoWarning(const QString &body)
{
    // The warning follows the language found in the trimmed body, since no language is passed in.
    const QString trimmed = body.trimmed();
    return trimmed
        + (FleetChatReportLabels::looksEnglishBody(trimmed)
               ? u"\n\n⚠️ Photo upload failed (storage report-photos)"_s
               : u"\n\n⚠️ Фото не завантажено (storage report-photos)"_s);
}

// The parameters are taken by value because a coroutine keeps its own copies of them across the
// suspension, while references could outlive their targets.
Guarded<bool> InternalMessengerService::sendReport(QString body, QString companyId,
                                                   QString driverName, QString driverPhone,
                                                   QString eventName, StoredPhotos photos,
                                                   QString subject)
{
    MessagingBackend *const backend = &m_backend;
    const MessagingBackend::DriverReportDraft report{
        .body = photos.lost ? withPhotoWarning(body) : body.trimmed(),
        .companyId = companyId,
        .driverName = driverName,
        .driverPhone = driverPhone,
        .eventId = eventName,
        .imageUrls = photos.addresses,
        .subject = subject,
    };
    const bool stored = co_await backend->submitDriverReport(report);
    co_return stored;
}
