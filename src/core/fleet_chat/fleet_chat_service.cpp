/*
 * Translates between the chat's callers and the messaging backend. The three send methods fill the
 * same draft through fleetChatDraft() and differ in message type, sender role, language and
 * photos. Reading takes the thread first and then looks up stored translations message by message.
 * Both directions derive the thread from threadId(), so writers and readers of a company meet in
 * the same one.
 */
#include "fleet_chat_service.h"

#include "core/l10n/locale_service.h"
#include "services/backend/messaging_backend.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

QString baseChatLanguage(const QString &code)
{
    // Reduces a locale code to its language: " uk_UA " becomes "uk". Both sides of the comparison
    // in wantsTranslation() go through here, so regional variants count as one language.
    return code.trimmed().toLower().section(u'_', 0, 0);
}

// A message of the company's thread in the writer's language, without its body and photos.
MessagingBackend::ChatMessageDraft
fleetChatDraft(const QString &companyId, const QString &writerLanguage, const QString &messageType,
               const QString &senderName, const QString &senderPhone, const QString &senderRole)
{
    MessagingBackend::ChatMessageDraft draft;
    draft.companyId = companyId;
    draft.threadId = FleetChatService::threadId(companyId);
    draft.sourceLang = writerLanguage;
    draft.messageType = messageType;
    draft.senderName = senderName;
    draft.senderPhone = senderPhone;
    draft.senderRole = senderRole;
    return draft;
}

} // namespace

FleetChatService::FleetChatService(Services services)
    : m_services(services)
{
}

QString FleetChatService::threadId(const QString &companyId)
{
    // Normalised so that " Acme " and "acme" both lead to "acme:fleet". A change here would cut
    // readers off from the messages stored under the present id.
    return companyId.trimmed().toLower() + u":fleet"_s;
}

QString FleetChatService::readerLanguage() const
{
    return baseChatLanguage(m_services.locale.code());
}

bool FleetChatService::wantsTranslation(const ChatMessage &message, const QString &readerLanguage)
{
    const QString body = message.body.trimmed();
    // A blank body and the photo placeholder have nothing to translate, which spares a backend
    // request for each.
    if (body.isEmpty() || body == photoBody)
        return false;
    return baseChatLanguage(message.sourceLang) != readerLanguage;
}

Guarded<ReadResult<QList<ChatMessage>>> FleetChatService::fetchMessages(QString companyId)
{
    // Backend and language are put into locals before the first co_await, and nothing after it
    // uses a member of the service. The whole thread is also handled in one language, even if the
    // interface language changes meanwhile.
    MessagingBackend *const backend = &m_services.backend;
    const QString language = readerLanguage();
    auto reading = backend->fetchChatMessages(threadId(companyId), messageLimit);
    const ReadResult<QList<ChatMessage>> read = co_await reading;
    if (!read.ok())
        co_return read;
    QList<ChatMessage> messages = *read;
    for (ChatMessage &message : messages) {
        if (!wantsTranslation(message, language))
            continue;
        // One request at a time, and only for messages that need it, so a full thread can take up
        // to 80 of them before the read returns.
        auto looking = backend->fetchChatMessageTranslation(message.id, language);
        const ReadResult<std::optional<QString>> translation = co_await looking;
        // A failed, missing or empty translation leaves the message in its original language and
        // does not fail the read.
        if (translation.ok() && *translation && !(*translation)->isEmpty())
            message.translatedBody = **translation;
    }
    co_return messages;
}

QCoro::Task<QStringList> FleetChatService::uploadPhotos(MessagingBackend *backend,
                                                        QString companyId, QString phone,
                                                        QStringList files)
{
    QStringList addresses;
    for (const QString &file : files) {
        // Missing files and failed uploads are skipped, so the result can be shorter than the
        // input and its positions need not match those of the files.
        if (!QFileInfo::exists(file))
            continue;
        auto uploading = backend->uploadReportPhoto(companyId, phone, file);
        const std::optional<QString> address = co_await uploading;
        if (address && !address->isEmpty())
            addresses.append(*address);
    }
    co_return addresses;
}

Guarded<bool> FleetChatService::sendText(QString body, QString companyId, QStringList photoFiles,
                                         QString senderName, QString senderPhone,
                                         QString senderRole)
{
    MessagingBackend *const backend = &m_services.backend;
    const QString role = senderRole.trimmed().isEmpty() ? u"driver"_s : senderRole;
    MessagingBackend::ChatMessageDraft draft = fleetChatDraft(
        companyId, m_services.locale.code(), u"text"_s, senderName, senderPhone, role);
    auto uploading = uploadPhotos(backend, companyId, senderPhone, photoFiles);
    // Uploaded before the emptiness test because only stored photos count: with no text and three
    // failed uploads nothing is sent, while a text whose photos all failed still goes out as
    // "text".
    draft.imageUrls = co_await uploading;
    draft.body = body.trimmed();
    if (draft.body.isEmpty() && draft.imageUrls.isEmpty())
        co_return false;
    if (!draft.imageUrls.isEmpty()) {
        // One uploaded photo makes the message a "photo". A caption "Ramp 4" stays as its body;
        // without one the placeholder is stored, so the body is not empty.
        draft.messageType = u"photo"_s;
        if (draft.body.isEmpty())
            draft.body = photoBody.toString();
    }
    const bool stored = co_await backend->sendChatMessage(draft);
    co_return stored;
}

Guarded<bool> FleetChatService::sendPlanningTask(QString body, QString companyId,
                                                 QString senderName, QString senderPhone)
{
    // The role is always "planner" here, whatever role the sender is active in, and the draft
    // carries no photos.
    MessagingBackend::ChatMessageDraft draft
        = fleetChatDraft(companyId, m_services.locale.code(), u"planning_task"_s, senderName,
                         senderPhone, u"planner"_s);
    draft.body = body;
    const bool stored = co_await m_services.backend.sendChatMessage(draft);
    co_return stored;
}

Guarded<bool> FleetChatService::sendAutoReport(QString body, QString bodyLanguage,
                                               QString companyId, QString driverName,
                                               QString driverPhone, QString eventId,
                                               QStringList photoAddresses)
{
    // The language comes from the caller and not from the locale, since the body was written for
    // its recipients. The photos are already stored addresses, so nothing is uploaded.
    MessagingBackend::ChatMessageDraft draft = fleetChatDraft(
        companyId, bodyLanguage, u"auto_report"_s, driverName, driverPhone, u"driver"_s);
    draft.body = body;
    draft.eventId = eventId;
    draft.imageUrls = photoAddresses;
    const bool stored = co_await m_services.backend.sendChatMessage(draft);
    co_return stored;
}
