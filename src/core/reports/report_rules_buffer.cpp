/*
 * Keeps a driver's held reports as one JSON array under a single preference key. Each change
 * decodes the stored text into items, edits the list and encodes it again inside one
 * UnreadableValue::rewrite call, so append and drain work on the value handed to them there and
 * not on an earlier read. The object caches no items: the preference store is the only place where
 * they live.
 */
#include "report_rules_buffer.h"

#include "core/models/common/enum_names.h"
#include "core/models/common/json_fields.h"
#include "core/platform/preference_store.h"
#include "core/platform/unreadable_value.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

namespace {

// The held items of a stored value; what cannot be read is named in problem.
QList<PendingReportItem> decodeHeldReports(const std::optional<PreferenceStore::Value> &stored,
                                           QString *problem = nullptr)
{
    QList<PendingReportItem> items;
    // No stored value is the normal empty state, so it sets no problem.
    if (!stored)
        return items;
    const QString *text = std::get_if<QString>(&*stored);
    const QJsonDocument document = text ? QJsonDocument::fromJson(text->toUtf8()) : QJsonDocument();
    // A value that is not a string gives a null document, so it ends here together with text that
    // does not parse and JSON that is not an array.
    if (!document.isArray()) {
        if (problem)
            *problem = u"not a JSON list of held reports"_s;
        return items;
    }
    for (const QJsonValue &element : document.array()) {
        const std::optional<PendingReportItem> item
            = element.isObject() ? PendingReportItem::fromJson(element.toObject()) : std::nullopt;
        // One bad element costs only itself: the readable ones around it are still returned, in
        // their order.
        if (item)
            items.append(*item);
        else if (problem)
            *problem = u"a held report that cannot be read"_s;
    }
    return items;
}

std::optional<PreferenceStore::Value> encodeHeldReports(const QList<PendingReportItem> &items)
{
    // An empty list becomes no value instead of "[]"; decodeHeldReports reads that back as an
    // empty list without a problem.
    if (items.isEmpty())
        return std::nullopt;
    QJsonArray array;
    for (const PendingReportItem &item : items)
        array.append(item.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

} // namespace

QJsonObject PendingReportItem::toJson() const
{
    return {{u"event"_s, enumName(event)}, {u"route"_s, route.toJson()},
            {u"bodyUk"_s, bodyUk},         {u"bodyEn"_s, bodyEn},
            {u"subject"_s, subject},       {u"driverPhone"_s, driverPhone},
            {u"driverName"_s, driverName}};
}

std::optional<PendingReportItem> PendingReportItem::fromJson(const QJsonObject &json)
{
    const std::optional<ReportEventId> event
        = enumFromName<ReportEventId>(JsonFields::text(json, u"event"));
    if (!event)
        return std::nullopt;
    // The keys must match those written by toJson. A missing route reaches
    // ReportDeliveryRoute::fromJson as an empty object and does not reject the item.
    return PendingReportItem{
        .event = *event,
        .route = ReportDeliveryRoute::fromJson(json.value(u"route"_s).toObject()),
        .bodyUk = JsonFields::text(json, u"bodyUk"),
        .bodyEn = JsonFields::text(json, u"bodyEn"),
        .subject = JsonFields::text(json, u"subject"),
        .driverPhone = JsonFields::text(json, u"driverPhone"),
        .driverName = JsonFields::text(json, u"driverName"),
    };
}

ReportRulesBuffer::ReportRulesBuffer(PreferenceStore &preferences, const QString &driverId)
    : m_preferences(preferences)
    , m_key(u"report_hold_v1_"_s + driverId)
{
}

QList<PendingReportItem> ReportRulesBuffer::items() const
{
    // No problem is asked for here, so unreadable elements are simply left out of the result and
    // the stored value stays as it is.
    return decodeHeldReports(m_preferences.value(m_key));
}

bool ReportRulesBuffer::append(const PendingReportItem &item)
{
    return UnreadableValue::rewrite(
        m_preferences, m_key, [&item](const std::optional<PreferenceStore::Value> &current) {
            UnreadableValue::Rewrite rewrite;
            QList<PendingReportItem> items = decodeHeldReports(current, &rewrite.unreadable);
            items.append(item);
            rewrite.value = encodeHeldReports(items);
            return rewrite;
        });
}

QList<PendingReportItem> ReportRulesBuffer::drain(const Test &test)
{
    QList<PendingReportItem> taken;
    const bool stored = UnreadableValue::rewrite(
        m_preferences, m_key, [&](const std::optional<PreferenceStore::Value> &current) {
            UnreadableValue::Rewrite rewrite;
            QList<PendingReportItem> kept;
            // The list lives outside the callback, so it is emptied first: should the callback run
            // again, no item would be taken twice.
            taken.clear();
            // With A, B, C stored and a test that holds for B only, taken becomes [B] and kept [A,
            // C].
            for (const PendingReportItem &item : decodeHeldReports(current, &rewrite.unreadable))
                (test(item) ? taken : kept).append(item);
            rewrite.value = encodeHeldReports(kept);
            return rewrite;
        });
    return stored ? taken : QList<PendingReportItem>();
}
