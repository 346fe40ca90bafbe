/*
 * Loads, builds and saves a company's whole report configuration as JSON text. Loading accepts
 * either an envelope object or a bare list of rules, and both pass through the same list reader,
 * which brings the rules into event order and sets aside those of unknown events. A structural
 * error in the list discards the entire stored configuration in favour of the defaults, not just
 * the faulty rule. Saving writes the known rules first and then the ones set aside.
 */
#include "report_rules_config.h"

#include "core/models/common/stored_values.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// Written as "v" on saving. Loading does not check it and tells the forms apart by whether the top
// level is an array or an object.
constexpr int storedVersion = 3;

// The events come from Qt's meta-object data in declaration order, so a new enumerator gets a rule
// without a change here. This needs the Q_ENUM_NS registration of the enum.
QList<ReportEventId> allEvents()
{
    const QMetaEnum meta = QMetaEnum::fromType<ReportEventId>();
    QList<ReportEventId> events;
    for (int index = 0; index < meta.keyCount(); ++index)
        events.append(ReportEventId(meta.value(index)));
    return events;
}

// Used only for the built-in configuration. An event absent from a stored list is disabled
// whatever this returns.
bool enabledByDefault(ReportEventId event)
{
    return event == ReportEventId::shiftEnd || event == ReportEventId::terminalDwell
        || event == ReportEventId::dailySummary;
}

// Carries both parts of a stored list together, so that withRuleList replaces them as a pair.
struct RuleList
{
    QList<ReportRule> rules;
    QJsonArray unknownEventRules;
};

// One rule per event in event order: the last stored rule of each event, else a disabled
// rule with the event's default routes. Nullopt when an element or a route is not an object.
std::optional<RuleList> readRuleList(const QJsonArray &stored)
{
    std::map<ReportEventId, ReportRule> byEvent;
    RuleList list;
    for (const QJsonValue &element : stored) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject json = element.toObject();
        // This check must come before fromJson, which also gives nullopt for an unknown event.
        // Past this point nullopt can only mean a malformed route, and that rejects the list.
        if (!ReportRule::storedEvent(json)) {
            list.unknownEventRules.append(json);
            continue;
        }
        const std::optional<ReportRule> rule = ReportRule::fromJson(json);
        if (!rule)
            return std::nullopt;
        // A later duplicate wins: an enabled gateIn rule followed by a disabled one leaves gateIn
        // disabled.
        byEvent.insert_or_assign(rule->event, *rule);
    }
    // Walking all events, not the map, fills the gaps and keeps the order independent of the
    // stored one.
    for (const ReportEventId event : allEvents()) {
        const auto found = byEvent.find(event);
        list.rules.append(found != byEvent.end()
                              ? found->second
                              : ReportRule{.event = event,
                                           .enabled = false,
                                           .routes = ReportRulesConfig::defaultRoutes(event)});
    }
    return list;
}

ReportRulesConfig withRuleList(ReportRulesConfig config, const RuleList &list)
{
    config.rules = list.rules;
    config.unknownEventRules = list.unknownEventRules;
    return config;
}

std::optional<ReportRulesConfig> readEnvelope(const QJsonObject &envelope)
{
    // Starting from the defaults matters when "rules" is missing or not an array: the default
    // rules then stay, with three events enabled. An empty array is a valid list and gives every
    // event a disabled rule.
    ReportRulesConfig config = ReportRulesConfig::defaults();
    const QJsonValue storedRules = envelope.value(u"rules");
    if (storedRules.isArray()) {
        const std::optional<RuleList> list = readRuleList(storedRules.toArray());
        if (!list)
            return std::nullopt;
        config = withRuleList(config, *list);
    }
    config.tripIndicator
        = TripIndicatorConfig::fromJson(envelope.value(u"tripIndicator").toObject());
    config.tripCountRules = TripCountRules::fromJson(envelope.value(u"tripCountRules").toObject());
    config.updatedByPhone = StoredValues::textOrEmpty(envelope, u"updatedByPhone");
    config.updatedByLabel = StoredValues::textOrEmpty(envelope, u"updatedByLabel");
    config.updatedAtIso = StoredValues::textOrEmpty(envelope, u"updatedAtIso");
    return config;
}

} // namespace

QList<ReportDeliveryRoute> ReportRulesConfig::defaultRoutes(ReportEventId event)
{
    using enum ReportRecipientId;
    using Channel = ReportChannelId;
    using Frequency = ReportFrequency;
    using Lang = ReportMessageLang;
    using Detail = ReportDetailLevel;
    // A pointer to the static factory serves as a short local name; each call still passes all
    // five arguments.
    constexpr auto route = &ReportDeliveryRoute::create;
    switch (event) {
    case ReportEventId::terminalDwell:
        return {route(planner, Channel::whatsapp, Frequency::immediately, Lang::uk, Detail::medium),
                route(owner, Channel::whatsapp, Frequency::immediately, Lang::uk, Detail::medium)};
    case ReportEventId::shiftStart:
    case ReportEventId::gateIn:
    case ReportEventId::gateOut:
    case ReportEventId::queue:
        return {
            route(planner, Channel::internalChat, Frequency::immediately, Lang::uk, Detail::brief)};
    case ReportEventId::shiftEnd:
    case ReportEventId::dailySummary:
        return {route(owner, Channel::internalChat, Frequency::endOfDay, Lang::en, Detail::full)};
    // These events share the general route after the switch. Naming them keeps the switch complete
    // without a default branch.
    case ReportEventId::truckTake:
    case ReportEventId::truckDrop:
    case ReportEventId::chassisCouple:
    case ReportEventId::chassisUncouple:
    case ReportEventId::containerTake:
    case ReportEventId::containerDrop:
    case ReportEventId::tripEnd:
        break;
    }
    return {
        route(planner, Channel::internalChat, Frequency::immediately, Lang::uk, Detail::medium)};
}

ReportRulesConfig ReportRulesConfig::defaults()
{
    ReportRulesConfig config;
    for (const ReportEventId event : allEvents()) {
        config.rules.append(
            {.event = event, .enabled = enabledByDefault(event), .routes = defaultRoutes(event)});
    }
    return config;
}

ReportRulesConfig ReportRulesConfig::copyWith(const Changes &changes) const
{
    // Copying everything first carries unknownEventRules along. Changes has no field for them, so
    // building the result from the changes alone would lose them on the next save.
    ReportRulesConfig copy = *this;
    copy.rules = changes.rules.value_or(rules);
    copy.tripIndicator = changes.tripIndicator.value_or(tripIndicator);
    copy.tripCountRules = changes.tripCountRules.value_or(tripCountRules);
    copy.updatedByPhone = changes.updatedByPhone.value_or(updatedByPhone);
    copy.updatedByLabel = changes.updatedByLabel.value_or(updatedByLabel);
    copy.updatedAtIso = changes.updatedAtIso.value_or(updatedAtIso);
    return copy;
}

ReportRule ReportRulesConfig::ruleFor(ReportEventId event) const
{
    // The result is a copy, so editing it does not change the configuration; the edited rule has
    // to go back through copyWith. The fallback does not use defaultRoutes.
    for (const ReportRule &rule : rules) {
        if (rule.event == event)
            return rule;
    }
    return {.event = event, .enabled = false, .routes = {}};
}

QString ReportRulesConfig::toJsonString() const
{
    QJsonArray ruleList;
    for (const ReportRule &rule : rules)
        ruleList.append(rule.toJson());
    // The unknown rules go back as they were read, but behind the known ones, whatever their place
    // in the stored list was.
    for (const QJsonValue &unknown : unknownEventRules)
        ruleList.append(unknown);
    QJsonObject envelope{{u"v"_s, storedVersion}, {u"rules"_s, ruleList}};
    // The two settings objects are written only when they hold something; on loading, a missing
    // key is passed to their readers as an empty object.
    const QJsonObject indicator = tripIndicator.toJson();
    if (!indicator.isEmpty())
        envelope.insert(u"tripIndicator"_s, indicator);
    const QJsonObject counting = tripCountRules.toJson();
    if (!counting.isEmpty())
        envelope.insert(u"tripCountRules"_s, counting);
    StoredValues::insertNonEmpty(envelope, u"updatedByPhone"_s, updatedByPhone);
    StoredValues::insertNonEmpty(envelope, u"updatedByLabel"_s, updatedByLabel);
    StoredValues::insertNonEmpty(envelope, u"updatedAtIso"_s, updatedAtIso);
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

ReportRulesConfig ReportRulesConfig::fromJsonString(const QString &json)
{
    if (json.trimmed().isEmpty())
        return defaults();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return defaults();
    if (document.isArray()) {
        // A bare list holds rules only, so the other settings stay at their defaults. The text
        // "[]" gives all events disabled, while blank text gives the default configuration with
        // three enabled.
        const std::optional<RuleList> list = readRuleList(document.array());
        return list ? withRuleList(defaults(), *list) : defaults();
    }
    // A malformed rule list makes readEnvelope give nullopt, and then the trip settings and the
    // saved-by details of the envelope are replaced by defaults as well.
    if (document.isObject())
        return readEnvelope(document.object()).value_or(defaults());
    return defaults();
}
