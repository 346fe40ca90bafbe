#include "report_dispatch_service.h"

#include "core/messaging/messenger_service.h"
#include "core/models/common/enum_names.h"
#include "core/models/trips/shift_report.h"
#include "core/models/trips/trip_report.h"
#include "core/platform/clock.h"
#include "report_routing.h"
#include "report_test_config.h"
#include "reports_logging.h"
#include "services/backend/accounts_backend.h"
#include "trip_shift_report_text.h"

#include <QPointer>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// Where an outside route goes: a number, an address or a WhatsApp group, as the company's
// contacts, the route and its test mode say.
struct ExternalAddress
{
    QString phone;
    QString email;
    QString groupLink;
    // The test mode sends to its number, never to a group.
    bool testMode = false;
};

ExternalAddress externalAddressOf(const ReportDeliveryRoute &route, const CompanyProfile &profile,
                                  const ReportTestConfig &test)
{
    if (test.enabled)
        return {.phone = test.whatsapp, .email = test.email, .groupLink = {}, .testMode = true};
    switch (route.recipient) {
    case ReportRecipientId::owner:
        return {.phone = profile.ownerWhatsApp,
                .email = profile.ownerEmail.trimmed(),
                .groupLink = {},
                .testMode = false};
    case ReportRecipientId::planner:
        return {.phone = profile.plannerWhatsApp,
                .email = profile.plannerEmail.trimmed(),
                .groupLink = {},
                .testMode = false};
    case ReportRecipientId::whatsappGroup: {
        const QString link = route.whatsappGroupLink.trimmed();
        return {.phone = {},
                .email = {},
                .groupLink
                = link.isEmpty() ? profile.chatConfig().whatsappGroupLink.trimmed() : link,
                .testMode = false};
    }
    case ReportRecipientId::custom:
        return {.phone = route.customPhone,
                .email = route.customEmail.trimmed(),
                .groupLink = route.whatsappGroupLink.trimmed(),
                .testMode = false};
    }
    return {};
}

} // namespace

ReportDispatchService::ReportDispatchService(Services services, ReportBodyLocalizer localizer,
                                             const QString &driverId, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_localizer(std::move(localizer))
    , m_chat({services.messaging, services.locale})
    , m_reports(services.messaging)
    , m_held(services.preferences, driverId)
{
}

Guarded<> ReportDispatchService::notify(FleetReport report)
{
    auto notifying = notifyWithSubject(std::move(report), u"Trabbet"_s);
    co_await notifying;
}

QCoro::Task<> ReportDispatchService::notifyWithSubject(FleetReport report, QString subject)
{
    const QPointer<ReportDispatchService> alive(this);
    auto reading = profileFor(report.companyId);
    const std::optional<CompanyProfile> profile = co_await reading;
    if (!alive)
        co_return;
    if (!profile) {
        noteNoProfile(report.event);
        co_return;
    }
    const ReportRule rule = profile->reportRules().ruleFor(report.event);
    // A report with photos goes even where the rule is off.
    if (!rule.enabled && report.imageFiles.isEmpty())
        co_return;
    const ReportAuthor author{report.companyId, report.driverName, report.driverId};
    for (const ReportDeliveryRoute &route : rule.routes) {
        const ReportRouting::Bodies bodies = ReportRouting::bodiesFor(route.detailLevel, report);
        const Delivery delivery{author,    report.event,     route, subject, bodies.uk,
                                bodies.en, report.imageFiles};
        auto delivering = holdOrDispatch(delivery, *profile);
        co_await delivering;
        if (!alive)
            co_return;
    }
}

void ReportDispatchService::noteNoProfile(ReportEventId event)
{
    qCDebug(lcReports).noquote() << u"[Report] no profile — ReportEventId.%1 skipped"_s.arg(
        enumName(event));
}

QCoro::Task<std::optional<CompanyProfile>> ReportDispatchService::profileFor(QString companyId)
{
    auto reading = m_services.profiles.fetchCompanyProfile(companyId);
    const ReadResult<std::optional<CompanyProfile>> read = co_await reading;
    if (!read.ok())
        co_return std::nullopt;
    if (*read)
        co_return **read;
    CompanyProfile fresh;
    fresh.companyId = companyId;
    co_return fresh;
}

QCoro::Task<> ReportDispatchService::holdOrDispatch(Delivery delivery, CompanyProfile profile)
{
    if (ReportRouting::isHeld(delivery.route, !delivery.files.isEmpty())) {
        const bool held = m_held.append({
            .event = delivery.event,
            .route = delivery.route,
            .bodyUk = delivery.bodyUk,
            .bodyEn = delivery.bodyEn,
            .subject = delivery.subject,
            .driverPhone = delivery.author.driverPhone,
            .driverName = delivery.author.driverName,
        });
        if (held)
            co_return;
        // A report that cannot be kept for later goes now rather than not at all.
        qCWarning(lcReports).noquote()
            << u"[Report] could not hold %1, sent at once"_s.arg(enumName(delivery.event));
    }
    auto dispatching = dispatchRoute(std::move(delivery), std::move(profile));
    co_await dispatching;
}

QCoro::Task<> ReportDispatchService::flush(ReportFrequency frequency, ReportAuthor author)
{
    const QPointer<ReportDispatchService> alive(this);
    auto reading = profileFor(author.companyId);
    const std::optional<CompanyProfile> profile = co_await reading;
    // Without the profile the held reports stay for the next flush.
    if (!alive || !profile)
        co_return;
    const QList<PendingReportItem> due = m_held.drain(
        [frequency](const PendingReportItem &item) { return item.route.frequency == frequency; });
    for (const PendingReportItem &item : due) {
        const Delivery delivery{
            .author
            = {author.companyId, item.driverName.isEmpty() ? author.driverName : item.driverName,
               item.driverPhone.isEmpty() ? author.driverPhone : item.driverPhone},
            .event = item.event,
            .route = item.route,
            .subject = item.subject,
            .bodyUk = item.bodyUk,
            .bodyEn = item.bodyEn,
        };
        auto dispatching = dispatchRoute(delivery, *profile);
        co_await dispatching;
        if (!alive)
            co_return;
    }
}

QCoro::Task<> ReportDispatchService::sendTripReport(ReportAuthor author, TripReport report)
{
    const QPointer<ReportDispatchService> alive(this);
    auto notifying
        = notifyWithSubject(closingReport(author, ReportEventId::tripEnd,
                                          TripShiftReportText::trip(report, ReportMessageLang::uk),
                                          TripShiftReportText::trip(report, ReportMessageLang::en)),
                            u"Trabbet — trip report"_s);
    co_await notifying;
    if (!alive)
        co_return;
    auto flushing = flush(ReportFrequency::endOfTrip, author);
    co_await flushing;
}

QCoro::Task<> ReportDispatchService::sendShiftReport(ReportAuthor author, ShiftReport report)
{
    const QPointer<ReportDispatchService> alive(this);
    const QString name = author.driverName;
    auto notifying = notifyWithSubject(
        closingReport(author, ReportEventId::shiftEnd,
                      TripShiftReportText::shift(report, ReportMessageLang::uk, name),
                      TripShiftReportText::shift(report, ReportMessageLang::en, name)),
        u"Trabbet — shift report"_s);
    co_await notifying;
    for (const ReportFrequency frequency :
         {ReportFrequency::endOfShift, ReportFrequency::endOfDay}) {
        if (!alive)
            co_return;
        auto flushing = flush(frequency, author);
        co_await flushing;
    }
}

FleetReport ReportDispatchService::closingReport(const ReportAuthor &author, ReportEventId event,
                                                 const QString &text, const QString &textEn)
{
    FleetReport report{.companyId = author.companyId,
                       .driverName = author.driverName,
                       .driverId = author.driverPhone,
                       .event = event};
    report.text = text;
    report.textEn = textEn;
    return report;
}

QCoro::Task<> ReportDispatchService::notifyOneRoute(ReportAuthor author, QStringList files,
                                                    ReportDeliveryRoute route, QString subject,
                                                    QString bodyUk, QString bodyEn)
{
    const QPointer<ReportDispatchService> alive(this);
    auto reading = profileFor(author.companyId);
    const std::optional<CompanyProfile> profile = co_await reading;
    if (!alive)
        co_return;
    if (!profile) {
        noteNoProfile(ReportEventId::dailySummary);
        co_return;
    }
    const Delivery delivery{author, ReportEventId::dailySummary, route, subject, bodyUk, bodyEn,
                            files};
    auto dispatching = dispatchRoute(delivery, *profile);
    co_await dispatching;
}

QString ReportDispatchService::routeBody(const Delivery &delivery) const
{
    const ReportMessageLang language = delivery.route.messageLang;
    const bool english = language == ReportMessageLang::en;
    const QString fallback = english
        ? ReportRouting::englishFallbackBody(delivery.author.driverName,
                                             delivery.author.driverPhone, delivery.event,
                                             m_services.clock.now())
        : QString();
    QString bodyEn = delivery.bodyEn;
    if (english && bodyEn.isEmpty()) {
        qCDebug(lcReports).noquote()
            << u"[Report] EN route missing textEn for %1 — using EN stub"_s.arg(
                   enumName(delivery.event));
        bodyEn = fallback;
    }
    QString body = m_localizer.forRoute(language, bodyEn, delivery.bodyUk);
    if (english && body.trimmed().isEmpty())
        body = fallback;
    return ReportRouting::recipientTag(delivery.route) + body;
}

QCoro::Task<> ReportDispatchService::dispatchRoute(Delivery delivery, CompanyProfile profile)
{
    const QString body = routeBody(delivery);
    if (delivery.route.channel != ReportChannelId::internalChat) {
        sendExternal(delivery, profile, body);
        co_return;
    }
    const QPointer<ReportDispatchService> alive(this);
    const ReportAuthor &author = delivery.author;
    const QString eventName = enumName(delivery.event);
    auto posting = m_chat.sendAutoReport(body, author.companyId, author.driverName,
                                         author.driverPhone, eventName, delivery.files);
    const bool posted = co_await posting;
    if (!alive)
        co_return;
    auto reporting
        = m_reports.sendReport(body, author.companyId, author.driverName, author.driverPhone,
                               eventName, delivery.files, delivery.subject);
    co_await reporting;
    if (!alive)
        co_return;
    qCDebug(lcReports).noquote() << u"[Report] chat=%1 %2 → %3"_s.arg(
        QVariant(posted).toString(), eventName, delivery.route.summaryLabel());
}

void ReportDispatchService::sendExternal(const Delivery &delivery, const CompanyProfile &profile,
                                         const QString &body)
{
    const ReportDeliveryRoute &route = delivery.route;
    const ReportTestConfig test
        = ReportTestConfig::load(m_services.preferences, delivery.author.companyId);
    const ExternalAddress to = externalAddressOf(route, profile, test);
    const bool toGroup = route.recipient == ReportRecipientId::whatsappGroup;
    if (toGroup && to.testMode)
        qCDebug(lcReports).noquote() << u"[Report] WA group skipped — test mode"_s;
    const bool hasPhone = !MessengerService::whatsAppDigits(to.phone, profile.country).isEmpty();
    if (toGroup && to.testMode && !hasPhone)
        return;
    // A report with photos is not dropped when no link opens: its text goes to the share sheet.
    const bool shareFallback = !delivery.files.isEmpty();
    MessengerService &messenger = m_services.messenger;
    const QString summary = route.summaryLabel();
    if (route.channel == ReportChannelId::email) {
        if (to.email.isEmpty()) {
            qCDebug(lcReports).noquote() << u"[Report] email skipped — empty"_s;
            return;
        }
        const bool sent = messenger.sendText(
            shareFallback, MessengerChannel::email,
            {.subject = delivery.subject, .text = body, .recipientEmail = to.email});
        qCDebug(lcReports).noquote()
            << u"[Report] email ok=%1 → %2"_s.arg(QVariant(sent).toString(), summary);
        return;
    }
    if ((toGroup && !to.testMode) || !to.groupLink.isEmpty()) {
        const bool sent = messenger.sendToWhatsAppGroup(to.groupLink, delivery.files, body);
        qCDebug(lcReports).noquote()
            << u"[Report] WA group picker ok=%1 → %2"_s.arg(QVariant(sent).toString(), summary);
        return;
    }
    if (!hasPhone) {
        qCDebug(lcReports).noquote() << u"[Report] WA skipped — empty phone"_s;
        return;
    }
    const bool sent = messenger.sendText(shareFallback, MessengerChannel::whatsapp,
                                         {.subject = delivery.subject,
                                          .text = body,
                                          .recipientPhone = to.phone,
                                          .recipientCountry = profile.country});
    qCDebug(lcReports).noquote() << u"[Report] WA ok=%1 → %2"_s.arg(QVariant(sent).toString(),
                                                                    summary);
}
