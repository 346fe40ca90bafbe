/*
 * Builds a fleet report from three sources: what the caller says of the event, what the screen
 * knows at that moment, and the clock. send() reads the context and the time, lets the static
 * compose() produce all texts, then waits for the sink; startSend() runs the same path without a
 * waiting caller. Title and place are settled first, since the full, short and medium bodies of a
 * language share them. compose() touches no member, so its result depends on its arguments alone.
 */
#include "fleet_report_sender.h"

#include "core/fleet_chat/fleet_chat_report_labels.h"
#include "core/platform/clock.h"
#include "core/platform/launched_task.h"
#include "core/reports/fleet_event_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One letter from U+0400 to U+04FF is enough, so a mixed name such as "Terminal Київ" counts as
// Cyrillic.
bool hasCyrillicLetter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x0400 && c.unicode() <= 0x04FF; });
}

// A text of spaces only counts as not given; a given text comes back without its outer spaces.
QString trimmedOr(const QString &given, const QString &fallback)
{
    const QString trimmed = given.trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// Takes the request by value, so it lives in the coroutine's frame after startSend() has returned.
LaunchedTask sendFleetReportInBackground(FleetReportSender *owner, FleetReportRequest request)
{
    auto sending = owner->send(std::move(request));
    co_await sending;
}

} // namespace

FleetReportSender::FleetReportSender(FleetReportSink &sink, Clock &clock, ContextSource context,
                                     QObject *parent)
    : QObject(parent)
    , m_sink(sink)
    , m_clock(clock)
    , m_context(std::move(context))
{
}

Guarded<> FleetReportSender::send(FleetReportRequest request)
{
    // Context and time are taken before the first wait, so a slow dispatch can't change what the
    // report says.
    const FleetReport report = compose(request, m_context(), m_clock.now());
    auto notifying = m_sink.notify(report);
    co_await notifying;
}

void FleetReportSender::startSend(FleetReportRequest request)
{
    launch(sendFleetReportInBackground(this, std::move(request)));
}

FleetReport FleetReportSender::compose(const FleetReportRequest &request,
                                       const FleetReportContext &context, const QDateTime &now)
{
    const QString where = place(request.locationName, context.lastGateLocation);
    // Works on the place already settled, so a last gate named "Склад" without an English name
    // gives "—" in the English bodies.
    const QString whereEn = englishPlace(where, request.locationNameEn);
    // The truck comes from the context alone, as a request has no field for it; chassis,
    // containers and seals of the request win when not empty.
    const FleetEventText::Rig rig{
        .trucks = context.trucks,
        .chassis = request.chassis.isEmpty() ? context.chassis : request.chassis,
        .containers = request.containers.isEmpty() ? context.containers : request.containers,
        .seals = request.seals.isEmpty() ? context.seals : request.seals,
    };
    const QString title
        = trimmedOr(request.title, defaultTitle(request.event, ReportMessageLang::uk));
    const QString titleEn
        = trimmedOr(request.titleEn, defaultTitle(request.event, ReportMessageLang::en));
    // Extras have no fallback: an empty extraEn is not filled from the Ukrainian extra.
    const QString extra = request.extra.trimmed();
    const QString extraEn = request.extraEn.trimmed();
    return {
        .companyId = context.companyId,
        .driverName = context.driverName,
        .driverId = context.driverId,
        .event = request.event,
        .text = FleetEventText::driverReport(context.driverName, context.driverId, title, where,
                                             rig, extra, now),
        .textEn = FleetEventText::driverReport(context.driverName, context.driverId, titleEn,
                                               whereEn, rig, extraEn, now, ReportMessageLang::en),
        .textShort = FleetEventText::shortReport(title, where, rig.trucks),
        .textShortEn = FleetEventText::shortReport(titleEn, whereEn, rig.trucks),
        .textMedium = FleetEventText::mediumReport(title, where, rig, extra),
        .textMediumEn
        = FleetEventText::mediumReport(titleEn, whereEn, rig, extraEn, ReportMessageLang::en),
        .imageFiles = request.imageFiles,
    };
}

QString FleetReportSender::place(const QString &locationName, const QString &lastGateLocation)
{
    if (!locationName.isEmpty())
        return locationName;
    return lastGateLocation.isEmpty() ? u"—"_s : lastGateLocation;
}

QString FleetReportSender::englishPlace(const QString &place, const QString &locationNameEn)
{
    const QString given = locationNameEn.trimmed();
    if (!given.isEmpty())
        return given;
    return hasCyrillicLetter(place) ? u"—"_s : place;
}

QString FleetReportSender::defaultTitle(ReportEventId event, ReportMessageLang language)
{
    return FleetChatReportLabels::title(event, language);
}
