/*
 * Decides how one report goes out on one delivery route: whether it waits, which pair of bodies is
 * sent and what address text names the recipient. The functions take what they need as arguments
 * and keep no state here, so they can be called in any order. A body falls back from the route's
 * detail level to the full text, and the address text follows the route's recipient, label and
 * language.
 */
#include "report_routing.h"

#include "core/fleet_chat/fleet_chat_report_labels.h"
#include "core/reports/fleet_report_sink.h"
#include "fleet_event_text.h"

using namespace Qt::StringLiterals;

namespace {

QString bodyOrFull(const QString &body, const QString &full)
{
    return body.isEmpty() ? full : body;
}

QString namedRecipientTag(const QString &icon, const QString &label)
{
    return icon + label + u": "_s;
}

} // namespace

// All four conditions must hold for a report to wait. Attachments rule it out whatever the
// frequency, because a PendingReportItem has no field to carry them.
bool ReportRouting::isHeld(const ReportDeliveryRoute &route, bool hasAttachments)
{
    return route.frequency != ReportFrequency::immediately && !hasAttachments
        && route.channel == ReportChannelId::internalChat
        && route.recipient != ReportRecipientId::whatsappGroup;
}

ReportRouting::Bodies ReportRouting::bodiesFor(ReportDetailLevel level, const FleetReport &report)
{
    switch (level) {
    case ReportDetailLevel::full:
        break;
    case ReportDetailLevel::medium:
        // Each language falls back on its own: with textMedium "A", textMediumEn empty, text "B"
        // and textEn "C" the result is {"A", "C"}, so the two bodies can differ in detail.
        return {bodyOrFull(report.textMedium, report.text),
                bodyOrFull(report.textMediumEn, report.textEn)};
    case ReportDetailLevel::brief:
        return {bodyOrFull(report.textShort, report.text),
                bodyOrFull(report.textShortEn, report.textEn)};
    }
    return {report.text, report.textEn};
}

QString ReportRouting::recipientTag(const ReportDeliveryRoute &route)
{
    const QString label = route.customLabel.trimmed();
    const ReportMessageLang language = route.messageLang;
    switch (route.recipient) {
    case ReportRecipientId::owner:
        switch (language) {
        case ReportMessageLang::uk:
            return u"👤 Власнику: "_s;
        case ReportMessageLang::en:
            return u"👤 Owner: "_s;
        case ReportMessageLang::pl:
            return u"👤 Właścicielowi: "_s;
        case ReportMessageLang::nl:
            return u"👤 Eigenaar: "_s;
        }
        break;
    case ReportRecipientId::planner:
        switch (language) {
        case ReportMessageLang::uk:
            return u"👤 Планеру: "_s;
        case ReportMessageLang::pl:
            return u"👤 Planerowi: "_s;
        case ReportMessageLang::en:
        case ReportMessageLang::nl:
            return u"👤 Planner: "_s;
        }
        break;
    case ReportRecipientId::whatsappGroup:
        // The label was trimmed above, so one made only of blanks counts as missing and the group
        // gets the word of the route's language.
        if (!label.isEmpty())
            return namedRecipientTag(u"👥 "_s, label);
        switch (language) {
        case ReportMessageLang::uk:
            return u"👥 Група: "_s;
        case ReportMessageLang::en:
            return u"👥 Group: "_s;
        case ReportMessageLang::pl:
            return u"👥 Grupa: "_s;
        case ReportMessageLang::nl:
            return u"👥 Groep: "_s;
        }
        break;
    case ReportRecipientId::custom:
        // Without a label only the icon is left, with no colon and no word that depends on the
        // language.
        return label.isEmpty() ? u"👤 "_s : namedRecipientTag(u"👤 "_s, label);
    }
    return {};
}

QString ReportRouting::englishFallbackBody(const QString &driverName, const QString &driverPhone,
                                           ReportEventId event, const QDateTime &now)
{
    return FleetEventText::driverReport(
        driverName, driverPhone, FleetChatReportLabels::title(event, ReportMessageLang::en), u"—"_s,
        FleetEventText::Rig{.trucks = {}}, QString(), now, ReportMessageLang::en);
}
