/*
 * Reads and writes the rule for one driver event together with its routes. Reading first settles
 * the event, then takes either the stored route list or, when there is none, a single route built
 * from the older fields. An unknown event and a malformed route both give nullopt, so a caller
 * that must tell them apart calls storedEvent first.
 */
#include "report_rule.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/stored_values.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

// The single route of a rule saved before rules had route lists: "target" named the
// recipient and the channel together ("ownerWhatsApp", "plannerEmail", "fleetChat"...).
ReportDeliveryRoute migratedRoute(const QJsonObject &json)
{
    // The tests are case-sensitive substring checks. "ownerWhatsApp" gives owner and WhatsApp;
    // "fleetChat" matches nothing and gives the planner and the internal chat, as does a missing
    // target.
    const QString target = StoredValues::textOrEmpty(json, u"target");
    const ReportRecipientId recipient
        = target.contains(u"owner") ? ReportRecipientId::owner : ReportRecipientId::planner;
    const ReportChannelId channel = target.contains(u"WhatsApp") ? ReportChannelId::whatsapp
        : target.contains(u"Email")                              ? ReportChannelId::email
                                                                 : ReportChannelId::internalChat;
    const ReportFrequency frequency
        = enumFromName(StoredValues::textOrEmpty(json, u"frequency"), ReportFrequency::immediately);
    // Ukrainian is set for the owner too, unlike a current route without a language, which would
    // read as English for the owner.
    return ReportDeliveryRoute::create(recipient, channel, frequency, ReportMessageLang::uk,
                                       ReportDetailLevel::medium);
}

} // namespace

ReportRule ReportRule::copyWith(const Changes &changes) const
{
    return {
        .event = event,
        .enabled = changes.enabled.value_or(enabled),
        .routes = changes.routes.value_or(routes),
    };
}

QJsonObject ReportRule::toJson() const
{
    QJsonArray routeList;
    for (const ReportDeliveryRoute &route : routes)
        routeList.append(route.toJson());
    return {
        {u"event"_s, enumName(event)},
        {u"enabled"_s, enabled},
        {u"routes"_s, routeList},
    };
}

std::optional<ReportEventId> ReportRule::storedEvent(const QJsonObject &json)
{
    return enumFromName<ReportEventId>(StoredValues::textOrEmpty(json, u"event"));
}

std::optional<ReportRule> ReportRule::fromJson(const QJsonObject &json)
{
    const std::optional<ReportEventId> event = storedEvent(json);
    if (!event)
        return std::nullopt;
    // Only a JSON boolean can enable a rule; a missing value or the text "true" leaves it
    // disabled.
    ReportRule rule{.event = *event, .enabled = json.value(u"enabled").toBool(false), .routes = {}};
    // A missing value, one that is not an array and an empty array all arrive here as an empty
    // list and take the migration path.
    const QJsonArray storedRoutes = json.value(u"routes").toArray();
    if (storedRoutes.isEmpty()) {
        rule.routes.append(migratedRoute(json));
        return rule;
    }
    for (const QJsonValue route : storedRoutes) {
        // One bad element rejects the whole rule instead of silently dropping a destination.
        if (!route.isObject())
            return std::nullopt;
        rule.routes.append(ReportDeliveryRoute::fromJson(route.toObject()));
    }
    return rule;
}
