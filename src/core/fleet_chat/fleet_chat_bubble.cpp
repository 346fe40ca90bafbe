/*
 * Turns a message into the plain values a view draws, without keeping any state. of() settles
 * ownership and kind first, because the header depends on the kind and the office caption on the
 * ownership. Kind, side and office are separate answers: a planner's own photo has the kind photo,
 * yet is also own and office.
 */
#include "fleet_chat_bubble.h"

#include "core/l10n/s.h"
#include "fleet_chat_report_labels.h"
#include "fleet_chat_service.h"

using namespace Qt::StringLiterals;

namespace {

bool isOfficeMessage(const ChatMessage &message)
{
    // A planning task counts as an office message whatever role its sender has.
    static const QStringList officeRoles{u"planner"_s, u"group_admin"_s, u"logist"_s};
    return officeRoles.contains(message.senderRole) || message.isPlanningTask();
}

FleetChatBubble::Kind bubbleKind(const ChatMessage &message, bool own)
{
    using Kind = FleetChatBubble::Kind;
    // The order decides where several tests hold: an automatic report with photos stays
    // autoReport, while a typed text with an image becomes photo. Only what is left over is split
    // into own and other.
    if (message.isSystem())
        return Kind::system;
    if (message.isAutoReport())
        return Kind::autoReport;
    if (message.isPlanningTask())
        return Kind::planningTask;
    if (message.isPhoto() || !message.imageUrls.isEmpty())
        return Kind::photo;
    return own ? Kind::own : Kind::other;
}

QString headerLabel(const ChatMessage &message, FleetChatBubble::Kind kind)
{
    using Kind = FleetChatBubble::Kind;
    switch (kind) {
    case Kind::autoReport:
        // The body goes along because the report's title follows the body's language.
        return FleetChatReportLabels::titleFromEventId(message.eventId, message.body);
    case Kind::planningTask:
        return S::u(u"📋 Завдання"_s);
    case Kind::system:
        return u"ℹ️"_s;
    case Kind::photo:
        return S::u(FleetChatService::photoBody.toString());
    case Kind::own:
    case Kind::other:
        break;
    }
    // Reached for own and other messages only; the phone stands in for an empty sender name.
    return message.senderName.isEmpty() ? message.senderPhone : message.senderName;
}

} // namespace

QString FleetChatBubble::threadName(const ChatConfig &config, const QString &companyId)
{
    const QString label = config.threadLabel.trimmed();
    return label.isEmpty() ? companyId.toUpper() : label;
}

FleetChatBubble FleetChatBubble::of(const ChatMessage &message, const QString &readerPhone,
                                    const ChatConfig &config, const QString &companyId)
{
    FleetChatBubble bubble;
    bubble.own = message.senderPhone == readerPhone;
    bubble.kind = bubbleKind(message, bubble.own);
    bubble.office = isOfficeMessage(message);
    if (bubble.office) {
        const QString name = threadName(config, companyId);
        // The first letter of the thread's name: "north fleet" gives "N", and a blank label with
        // the company id "abc" gives "A". The question mark is left for a blank label with an
        // empty id.
        bubble.officeSign = name.isEmpty() ? u"?"_s : name.left(1).toUpper();
        if (!bubble.own)
            bubble.officeCaption = name;
    }
    // The backend stamps messages in UTC; the reader reads his own clock.
    bubble.header = headerLabel(message, bubble.kind) + u" · "_s
        + message.createdAt.toLocalTime().toString(u"HH:mm"_s);
    const QString visible = message.visibleBody();
    if (!visible.isEmpty() && message.body != S::u(FleetChatService::photoBody.toString()))
        bubble.body = visible;
    bubble.photos = message.imageUrls;
    return bubble;
}
