/*
 * Builds a chat message from a backend row and answers what kind of message it is. The kind tests
 * compare the stored words exactly, case included, and do not exclude each other: an automatic
 * report with photos is both a report and a photo.
 */
#include "chat_message.h"

#include "core/models/common/json_fields.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

bool ChatMessage::isPlanningTask() const
{
    return messageType == u"planning_task";
}

bool ChatMessage::isAutoReport() const
{
    return messageType == u"auto_report";
}

bool ChatMessage::isPhoto() const
{
    return messageType == u"photo" || !imageUrls.isEmpty();
}

bool ChatMessage::isSystem() const
{
    return messageType == u"system" || senderRole == u"system";
}

QString ChatMessage::visibleBody() const
{
    return translatedBody.trimmed().isEmpty() ? body : translatedBody;
}

ChatMessage ChatMessage::fromRow(const QJsonObject &row, const QDateTime &now)
{
    QStringList imageUrls;
    // Items that give no text are dropped, so that isPhoto() is not set off by empty entries in
    // the column.
    for (const QJsonValue item : JsonFields::array(row, u"image_urls")) {
        const QString url = JsonFields::text(item);
        if (!url.isEmpty())
            imageUrls.append(url);
    }
    // Designated initializers must follow the declaration order of the members. translatedBody
    // starts empty, so visibleBody() shows the original until a translation is filled in.
    return ChatMessage{
        .id = JsonFields::text(row, u"id"),
        .createdAt = JsonFields::parseDateTime(JsonFields::text(row, u"created_at")).value_or(now),
        .companyId = JsonFields::text(row, u"company_id"),
        .threadId = JsonFields::text(row, u"thread_id"),
        .senderPhone = JsonFields::text(row, u"sender_phone"),
        .senderName = JsonFields::text(row, u"sender_name"),
        .senderRole = JsonFields::text(row, u"sender_role", u"driver"_s),
        .messageType = JsonFields::text(row, u"message_type", u"text"_s),
        .body = JsonFields::text(row, u"body"),
        .imageUrls = imageUrls,
        .eventId = JsonFields::text(row, u"event_id"),
        .sourceLang = JsonFields::text(row, u"source_lang"),
        .translatedBody = {},
    };
}
