/*
 * Converts the fleet chat settings between the struct and its stored JSON text, and makes changed
 * copies. Reading starts from a default value and replaces it field by field, tolerating missing
 * members. Writing puts in the switches, the thread label and the phone list every time, but
 * leaves out the WhatsApp and report texts while they are empty.
 */
#include "chat_config.h"

#include "core/l10n/s.h"
#include "core/models/common/json_fields.h"
#include "core/models/common/stored_values.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// Only an explicit JSON false switches a permission off.
bool unlessFalse(const QJsonObject &object, QStringView key)
{
    const QJsonValue value = object.value(key);
    return !(value.isBool() && !value.toBool());
}

QStringList nonEmptyTexts(const QJsonValue &value)
{
    QStringList texts;
    if (!value.isArray())
        return texts;
    for (const QJsonValue &item : value.toArray()) {
        // Numbers are taken by their text and items without any are dropped, so [380, "", null]
        // gives the one entry "380".
        const QString text = StoredValues::text(item).value_or(QString());
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

} // namespace

ChatConfig ChatConfig::copyWith(const Changes &changes) const
{
    ChatConfig copy = *this;
    // An unset change keeps the current value, but a set one holding an empty text or list clears
    // the field.
    copy.groupEnabled = changes.groupEnabled.value_or(groupEnabled);
    copy.threadLabel = changes.threadLabel.value_or(threadLabel);
    copy.plannerPhones = changes.plannerPhones.value_or(plannerPhones);
    copy.whatsappGroupLink = changes.whatsappGroupLink.value_or(whatsappGroupLink);
    copy.whatsappGroupName = changes.whatsappGroupName.value_or(whatsappGroupName);
    copy.logisticsReportName = changes.logisticsReportName.value_or(logisticsReportName);
    return copy;
}

QJsonObject ChatConfig::toJson() const
{
    QJsonObject json{
        {u"groupEnabled"_s, groupEnabled},
        {u"threadLabel"_s, threadLabel},
        {u"plannerPhones"_s, QJsonArray::fromStringList(plannerPhones)},
        {u"ownerCanPost"_s, ownerCanPost},
        {u"driverCanPost"_s, driverCanPost},
    };
    StoredValues::insertNonEmpty(json, u"whatsappGroupLink"_s, whatsappGroupLink);
    StoredValues::insertNonEmpty(json, u"whatsappGroupName"_s, whatsappGroupName);
    // Trimmed before the emptiness test, so a name made of spaces alone is left out.
    StoredValues::insertNonEmpty(json, u"logisticsReportName"_s, logisticsReportName.trimmed());
    return json;
}

QString ChatConfig::toJsonString() const
{
    return QString::fromUtf8(QJsonDocument(toJson()).toJson(QJsonDocument::Compact));
}

ChatConfig ChatConfig::fromJsonString(const std::optional<QString> &json)
{
    if (!json || json->trimmed().isEmpty())
        return {};
    const std::optional<QJsonObject> stored = JsonFields::parseObject(*json);
    if (!stored)
        return {};
    ChatConfig config;
    config.groupEnabled = unlessFalse(*stored, u"groupEnabled");
    // The translated label stands in when the key is absent or null; a stored empty label stays
    // empty. Blank or unreadable input has already returned above with the struct's untranslated
    // label.
    config.threadLabel
        = StoredValues::text(*stored, u"threadLabel").value_or(S::u(u"Робочий чат"_s));
    config.plannerPhones = nonEmptyTexts(stored->value(u"plannerPhones"));
    config.ownerCanPost = unlessFalse(*stored, u"ownerCanPost");
    config.driverCanPost = unlessFalse(*stored, u"driverCanPost");
    config.whatsappGroupLink = StoredValues::textOrEmpty(*stored, u"whatsappGroupLink");
    config.whatsappGroupName = StoredValues::textOrEmpty(*stored, u"whatsappGroupName");
    config.logisticsReportName
        = StoredValues::textOrEmpty(*stored, u"logisticsReportName").trimmed();
    return config;
}
