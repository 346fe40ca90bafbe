/*
 * Converts a report route to and from compact JSON and renders it as one line of text. Writing and
 * reading form a pair: toJson leaves a value out where fromJson puts the same one back, so the
 * conditions in one and the fallbacks in the other must change together. The default language
 * depends on the recipient, which makes the recipient part of how a missing language is read.
 * Reading has no failure result, because a value that cannot be used is replaced by a default.
 */
#include "report_delivery_route.h"

#include "core/l10n/s.h"
#include "core/models/common/enum_names.h"
#include "core/models/common/stored_values.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Callers pass the value that a freshly built route already holds, so the field initializers of
// the struct decide these defaults.
template<typename E> E storedEnum(const QJsonObject &json, QStringView key, E fallback)
{
    return enumFromName<E>(StoredValues::textOrEmpty(json, key), fallback);
}

// For the owner and the planner, summaryLabel ignores customLabel even when it is set.
bool labelsItself(ReportRecipientId recipient)
{
    return recipient == ReportRecipientId::custom || recipient == ReportRecipientId::whatsappGroup;
}

} // namespace

// A change here also changes how saved routes read. A Ukrainian route to the planner is stored
// without a language, so with another default for the planner it would come back in that language.
ReportMessageLang ReportDeliveryRoute::defaultLanguageFor(ReportRecipientId recipient)
{
    return recipient == ReportRecipientId::owner || recipient == ReportRecipientId::whatsappGroup
        ? ReportMessageLang::en
        : ReportMessageLang::uk;
}

ReportDeliveryRoute ReportDeliveryRoute::create(ReportRecipientId recipient,
                                                ReportChannelId channel, ReportFrequency frequency,
                                                ReportMessageLang messageLang,
                                                ReportDetailLevel detailLevel)
{
    ReportDeliveryRoute route;
    route.recipient = recipient;
    route.channel = channel;
    route.frequency = frequency;
    route.messageLang = messageLang;
    route.detailLevel = detailLevel;
    return route;
}

// The language does not follow a changed recipient: a Ukrainian planner route copied with the
// owner as recipient stays Ukrainian, and toJson then writes "uk" explicitly. To clear a text,
// pass an empty string, since an unset optional keeps the old one.
ReportDeliveryRoute ReportDeliveryRoute::copyWith(const Changes &changes) const
{
    // A field missing from this list would fall back to its initializer instead of keeping its
    // current value, so a new field of the struct needs a line here.
    return {
        .recipient = changes.recipient.value_or(recipient),
        .channel = changes.channel.value_or(channel),
        .frequency = changes.frequency.value_or(frequency),
        .messageLang = changes.messageLang.value_or(messageLang),
        .detailLevel = changes.detailLevel.value_or(detailLevel),
        .customPhone = changes.customPhone.value_or(customPhone),
        .customEmail = changes.customEmail.value_or(customEmail),
        .customLabel = changes.customLabel.value_or(customLabel),
        .whatsappGroupLink = changes.whatsappGroupLink.value_or(whatsappGroupLink),
        .content = changes.content.value_or(content),
    };
}

QJsonObject ReportDeliveryRoute::toJson() const
{
    QJsonObject json{
        {u"recipient"_s, enumName(recipient)},
        {u"channel"_s, enumName(channel)},
        {u"frequency"_s, enumName(frequency)},
    };
    // Ukrainian is written for the recipients whose missing language reads as English.
    if (messageLang != ReportMessageLang::uk
        || defaultLanguageFor(recipient) != ReportMessageLang::uk)
        json.insert(u"messageLang"_s, enumName(messageLang));
    // Medium can be left out because fromJson falls back to the struct's initial level, which is
    // medium. The two must stay the same.
    if (detailLevel != ReportDetailLevel::medium)
        json.insert(u"detailLevel"_s, ReportEnums::storedName(detailLevel));
    StoredValues::insertNonEmpty(json, u"customPhone"_s, customPhone);
    StoredValues::insertNonEmpty(json, u"customEmail"_s, customEmail);
    StoredValues::insertNonEmpty(json, u"customLabel"_s, customLabel);
    StoredValues::insertNonEmpty(json, u"whatsappGroupLink"_s, whatsappGroupLink);
    // Default options give an empty object and no "content" key. On reading, the missing key
    // becomes an empty object again, which restores the defaults.
    const QJsonObject contentJson = content.toJson();
    if (!contentJson.isEmpty())
        json.insert(u"content"_s, contentJson);
    return json;
}

ReportDeliveryRoute ReportDeliveryRoute::fromJson(const QJsonObject &json)
{
    ReportDeliveryRoute route;
    route.recipient = storedEnum(json, u"recipient", route.recipient);
    route.channel = storedEnum(json, u"channel", route.channel);
    route.frequency = storedEnum(json, u"frequency", route.frequency);
    route.detailLevel
        = ReportEnums::detailLevelFromName(StoredValues::textOrEmpty(json, u"detailLevel"))
              .value_or(route.detailLevel);
    // The recipient must already be read at this point, because it selects the fallback: without a
    // stored language, an owner route becomes English and a planner route Ukrainian.
    route.messageLang
        = enumFromName<ReportMessageLang>(StoredValues::textOrEmpty(json, u"messageLang").trimmed())
              .value_or(defaultLanguageFor(route.recipient));
    route.customPhone = StoredValues::textOrEmpty(json, u"customPhone");
    route.customEmail = StoredValues::textOrEmpty(json, u"customEmail");
    route.customLabel = StoredValues::textOrEmpty(json, u"customLabel");
    route.whatsappGroupLink = StoredValues::textOrEmpty(json, u"whatsappGroupLink");
    route.content = ReportContentOptions::fromJson(json.value(u"content").toObject());
    return route;
}

QString ReportDeliveryRoute::summaryLabel() const
{
    QString summary = labelsItself(recipient) && !customLabel.isEmpty()
        ? customLabel
        : S::u(ReportEnums::label(recipient));
    summary += u" · "_s + S::u(ReportEnums::label(channel));
    summary += u" · "_s + S::u(ReportEnums::label(frequency));
    // Language and detail level appear only when they differ from Ukrainian and medium, so an
    // English route adds "EN" and a Ukrainian one adds nothing.
    if (messageLang != ReportMessageLang::uk)
        summary += u" · "_s + enumName(messageLang).toUpper();
    if (detailLevel != ReportDetailLevel::medium)
        summary += u" · "_s + ReportEnums::label(detailLevel);
    // Text and PDF together end the line with "text+PDF". With no output switched on, the
    // separator is left out too.
    QStringList outputs;
    if (content.sendMessageText)
        outputs.append(u"text"_s);
    if (content.sendPdfFile)
        outputs.append(u"PDF"_s);
    if (content.sendTableFile)
        outputs.append(u"CSV"_s);
    if (!outputs.isEmpty())
        summary += u" · "_s + outputs.join(u'+');
    return summary;
}
