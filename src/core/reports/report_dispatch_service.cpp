/*
 * Delivers fleet reports along the routes of the company's report rules. A report enters through
 * the notify or send methods, which read the company profile first; each route then becomes a
 * Delivery that is either held for later or sent at once. dispatchRoute builds the body and parts
 * the ways: the internal chat together with the journal of reports, or sendExternal for mail and
 * WhatsApp. Held reports come back through flush, which the trip and shift reports call after
 * their own notice. Where a delivery fails, the driver is told through the messenger service.
 */
#include "report_dispatch_service.h"

#include "core/l10n/s.h"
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

// An enabled test mode comes before any recipient, so neither the company's contacts nor those of
// the route are used while it is on. Otherwise the route's recipient decides which contacts apply.
// Fields left empty mean there is no such way to reach the recipient; sendExternal decides what to
// do about it.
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
        // The route's own link wins; the group link of the company's chat settings is used only
        // when the route's is blank.
        const QString link = route.whatsappGroupLink.trimmed();
        return {.phone = {},
                .email = {},
                .groupLink
                = link.isEmpty() ? profile.chatConfig().whatsappGroupLink.trimmed() : link,
                .testMode = false};
    }
    // A custom route may carry a phone, an e-mail address and a group link at once. For WhatsApp,
    // sendExternal takes the link before the phone.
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

// The report is taken by value because a coroutine can outlive the caller's arguments; the copy in
// its frame stays valid across the awaits. The other coroutines here follow the same rule.
Guarded<> ReportDispatchService::notify(FleetReport report)
{
    auto notifying = notifyWithSubject(std::move(report), u"Trabbet"_s);
    co_await notifying;
}

// Applies the rule for the event and sends the report down each of its routes, one after another.
// The bodies are chosen anew for each route, since its detail level decides how much they say.
Guarded<> ReportDispatchService::notifyWithSubject(FleetReport report, QString subject)
{
    auto reading = profileFor(report.companyId);
    const std::optional<CompanyProfile> profile = co_await reading;
    // Only a failed read ends up here; a company that has no stored profile gets a default one
    // from profileFor.
    if (!profile) {
        noteNoProfile(report.event);
        tellNoProfile(report.event);
        co_return;
    }
    const ReportRule rule = profile->reportRules().ruleFor(report.event);
    // A report with photos goes even where the rule is off.
    if (!rule.enabled && report.imageFiles.isEmpty())
        co_return;
    // The report's driverId goes where ReportAuthor keeps the phone; closingReport fills driverId
    // from the phone in the same way.
    const ReportAuthor author{report.companyId, report.driverName, report.driverId};
    for (const ReportDeliveryRoute &route : rule.routes) {
        const ReportRouting::Bodies bodies = ReportRouting::bodiesFor(route.detailLevel, report);
        const Delivery delivery{author,    report.event,     route, subject, bodies.uk,
                                bodies.en, report.imageFiles};
        auto delivering = holdOrDispatch(delivery, *profile);
        co_await delivering;
    }
}

void ReportDispatchService::noteNoProfile(ReportEventId event)
{
    qCDebug(lcReports).noquote() << u"[Report] no profile — ReportEventId.%1 skipped"_s.arg(
        enumName(event));
}

void ReportDispatchService::tellDriver(const QString &line, NoticeTone tone) const
{
    m_services.messenger.tell(line, tone);
}

void ReportDispatchService::tellNoProfile(ReportEventId event) const
{
    m_services.messenger.tell(
        S::u(
            u"⚠️ Звіт «%1» не надіслано: не вдалося прочитати налаштування компанії"_s)
            .arg(ReportEnums::label(event)),
        NoticeTone::failure);
}

// The three texts go in with one arg() call, so a percent sign in a label or reason cannot be
// taken for a place marker.
void ReportDispatchService::tellNotSent(const Delivery &delivery, const QString &why) const
{
    m_services.messenger.tell(
        S::u(u"⚠️ Звіт «%1» → %2 не надіслано: %3"_s)
            .arg(ReportEnums::label(delivery.event), delivery.route.summaryLabel(), why),
        NoticeTone::failure);
}

// Keeps a failed read apart from a missing profile. A failure gives nullopt and stops the sending;
// a successful read that finds no profile gives a fresh one with only the company id set, so the
// default rules and contacts apply.
Guarded<std::optional<CompanyProfile>> ReportDispatchService::profileFor(QString companyId)
{
    auto reading = m_services.profiles.fetchCompanyProfile(companyId);
    const ReadResult<std::optional<CompanyProfile>> read = co_await reading;
    if (!read.ok())
        co_return std::nullopt;
    // The outer value is the result of the read, the inner one the profile that may be absent.
    if (*read)
        co_return **read;
    CompanyProfile fresh;
    fresh.companyId = companyId;
    co_return fresh;
}

Guarded<> ReportDispatchService::holdOrDispatch(Delivery delivery, CompanyProfile profile)
{
    // The kept item takes no files, so isHeld is told whether there are any. Both bodies are kept
    // because the language is chosen only when the report is sent.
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

// Sends the held reports of one frequency. The profile has to be read before drain(), which takes
// the due reports out of the store.
Guarded<> ReportDispatchService::flush(ReportFrequency frequency, ReportAuthor author)
{
    auto reading = profileFor(author.companyId);
    const std::optional<CompanyProfile> profile = co_await reading;
    // Without the profile the held reports stay for the next flush.
    if (!profile)
        co_return;
    const QList<PendingReportItem> due = m_held.drain(
        [frequency](const PendingReportItem &item) { return item.route.frequency == frequency; });
    // The driver's name and phone kept with the report win over those of the caller, which only
    // fill in empty ones. The items go straight to dispatchRoute, because holdOrDispatch could put
    // them back into the store just emptied.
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
    }
}

// The order matters: the notice comes first, so a trip report whose own route waits for the end of
// the trip is put into the store and then sent by the flush right after it. Flushing first would
// leave it there until the next trip ends.
Guarded<> ReportDispatchService::sendTripReport(ReportAuthor author, TripReport report)
{
    auto notifying
        = notifyWithSubject(closingReport(author, ReportEventId::tripEnd,
                                          TripShiftReportText::trip(report, ReportMessageLang::uk),
                                          TripShiftReportText::trip(report, ReportMessageLang::en)),
                            u"Trabbet — trip report"_s);
    co_await notifying;
    auto flushing = flush(ReportFrequency::endOfTrip, author);
    co_await flushing;
}

Guarded<> ReportDispatchService::sendShiftReport(ReportAuthor author, ShiftReport report,
                                                 std::optional<ShiftTally> tally)
{
    const QString name = author.driverName;
    auto notifying = notifyWithSubject(
        closingReport(author, ReportEventId::shiftEnd,
                      TripShiftReportText::shift(report, ReportMessageLang::uk, name, tally),
                      TripShiftReportText::shift(report, ReportMessageLang::en, name, tally)),
        u"Trabbet — shift report"_s);
    co_await notifying;
    // The end of a shift also closes the day, so reports waiting for either are sent here, after
    // the shift report itself has had its chance to be held.
    for (const ReportFrequency frequency :
         {ReportFrequency::endOfShift, ReportFrequency::endOfDay}) {
        auto flushing = flush(frequency, author);
        co_await flushing;
    }
}

// Makes the report that closes a trip or a shift, with both languages filled. It has no image
// files, so a rule that is switched off does stop it.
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

// Sends a daily summary along one route that the caller has already chosen. Neither the report
// rules nor holding apply: it goes out at once, and the profile is read only for contacts and
// country.
Guarded<> ReportDispatchService::notifyOneRoute(ReportAuthor author, QStringList files,
                                                ReportDeliveryRoute route, QString subject,
                                                QString bodyUk, QString bodyEn)
{
    auto reading = profileFor(author.companyId);
    const std::optional<CompanyProfile> profile = co_await reading;
    if (!profile) {
        noteNoProfile(ReportEventId::dailySummary);
        tellNoProfile(ReportEventId::dailySummary);
        co_return;
    }
    const Delivery delivery{author, ReportEventId::dailySummary, route, subject, bodyUk, bodyEn,
                            files};
    auto dispatching = dispatchRoute(delivery, *profile);
    co_await dispatching;
}

// Chooses the text for the route's language and puts the recipient tag before it. An English route
// gets a stub when its own text is missing, so that forRoute does not fall back on the Ukrainian
// body. For Polish and Dutch the empty English body is left empty, which makes the localizer use
// the Ukrainian one.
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
    // Catches an English body of blanks only, which passed the isEmpty() test above. This has to
    // come before the tag is added, because a tagged body might no longer look empty.
    if (english && body.trimmed().isEmpty())
        body = fallback;
    return ReportRouting::recipientTag(delivery.route) + body;
}

Guarded<> ReportDispatchService::dispatchRoute(Delivery delivery, CompanyProfile profile)
{
    const QString body = routeBody(delivery);
    if (delivery.route.channel != ReportChannelId::internalChat) {
        auto sending = sendExternal(delivery, profile, body);
        co_await sending;
        co_return;
    }
    const ReportAuthor &author = delivery.author;
    const QString eventName = enumName(delivery.event);
    // The files are stored once: the chat message and the report row carry the same addresses.
    MessagingBackend *const backend = &m_services.messaging;
    // The upload must finish before the two posts below, as both carry the addresses it returns.
    auto uploading = FleetChatService::uploadPhotos(backend, author.companyId, author.driverPhone,
                                                    delivery.files);
    const QStringList stored = co_await uploading;
    auto posting
        = m_chat.sendAutoReport(body, enumName(delivery.route.messageLang), author.companyId,
                                author.driverName, author.driverPhone, eventName, stored);
    const bool posted = co_await posting;
    // True only when there were files and none was stored: three files with one stored give false,
    // and a report without files gives false too.
    const bool filesLost = !delivery.files.isEmpty() && stored.isEmpty();
    auto reporting
        = m_reports.sendReport(body, author.companyId, author.driverName, author.driverPhone,
                               eventName, {stored, filesLost}, delivery.subject);
    const bool reported = co_await reporting;
    qCDebug(lcReports).noquote() << u"[Report] chat=%1 %2 → %3"_s.arg(
        QVariant(posted).toString(), eventName, delivery.route.summaryLabel());
    // The chat and the journal are tried independently, and one of them accepting the report is
    // enough; the driver is told only when both refuse.
    if (!posted && !reported)
        tellNotSent(delivery, S::u(u"чат і журнал звітів не прийняли його"_s));
}

// Picks the way out in a fixed order: e-mail if the route's channel says so, then a WhatsApp
// group, then a WhatsApp number. Each way ends the method, so a report leaves by one of them only.
// A way without an address ends with a notice to the driver, except for a group route skipped by
// the test mode.
Guarded<> ReportDispatchService::sendExternal(Delivery delivery, CompanyProfile profile,
                                              QString body)
{
    const ReportDeliveryRoute &route = delivery.route;
    // Read again for each delivery and by company, so a change of the test settings counts from
    // the next report on.
    const ReportTestConfig test
        = ReportTestConfig::load(m_services.preferences, delivery.author.companyId);
    const ExternalAddress to = externalAddressOf(route, profile, test);
    const bool toGroup = route.recipient == ReportRecipientId::whatsappGroup;
    if (toGroup && to.testMode)
        qCDebug(lcReports).noquote() << u"[Report] WA group skipped — test mode"_s;
    // What counts is whether digits remain after the number is read with the company's country,
    // not whether the field has text.
    const bool hasPhone = !MessengerService::whatsAppDigits(to.phone, profile.country).isEmpty();
    // In test mode a group route is redirected to the test number. Without a usable number there
    // is nowhere to send it, and the method ends without a notice.
    if (toGroup && to.testMode && !hasPhone)
        co_return;
    MessengerService &messenger = m_services.messenger;
    const QString summary = route.summaryLabel();
    using Handover = MessengerService::Handover;
    if (route.channel == ReportChannelId::email) {
        if (to.email.isEmpty()) {
            qCDebug(lcReports).noquote() << u"[Report] email skipped — empty"_s;
            tellNotSent(delivery, S::u(u"немає адреси e-mail"_s));
            co_return;
        }
        const MessengerService::Message message{
            .subject = delivery.subject, .text = body, .recipientEmail = to.email};
        // A report with files goes to the mail client with them attached; without, its link.
        Handover handover = Handover::none;
        if (delivery.files.isEmpty()) {
            handover = messenger.deliver(false, MessengerChannel::email, message);
        } else {
            auto mailing = messenger.sendEmail(message, delivery.files);
            handover = co_await mailing;
        }
        logExternal(u"email"_s, handover, summary);
        // Only none is a failure for the driver; a web page or a handover by hand still left the
        // report with the user.
        if (handover == Handover::none)
            tellNotSent(delivery, S::u(u"не відкрилася пошта"_s));
        co_return;
    }
    // A real group route comes in here even with an empty link. The second condition is for custom
    // routes with a link; in test mode the link is always empty, so test reports go on to the
    // number below.
    if ((toGroup && !to.testMode) || !to.groupLink.isEmpty()) {
        // The picker takes the text; the files wait in a folder for the user to attach.
        const bool picked = messenger.sendToWhatsAppGroup(to.groupLink, {}, body);
        // The route's custom label names the group in the hint about the files; a blank one is
        // replaced by a general word. The files are handed over even if the picker did not open.
        messenger.handOverFiles(
            delivery.files, u"WhatsApp"_s,
            route.customLabel.trimmed().isEmpty() ? S::u(u"групи"_s) : route.customLabel.trimmed());
        qCDebug(lcReports).noquote()
            << u"[Report] WA group picker ok=%1 → %2"_s.arg(QVariant(picked).toString(), summary);
        if (!picked)
            tellNotSent(delivery, S::u(u"WhatsApp не відкрився"_s));
        co_return;
    }
    // Checked only after the group branch, because a group needs no number.
    if (!hasPhone) {
        qCDebug(lcReports).noquote() << u"[Report] WA skipped — empty phone"_s;
        tellNotSent(delivery, S::u(u"немає номера WhatsApp"_s));
        co_return;
    }
    const MessengerService::Message message{.subject = delivery.subject,
                                            .text = body,
                                            .recipientPhone = to.phone,
                                            .recipientCountry = profile.country};
    // A report with files keeps its text where no link opens: it goes to the share sheet.
    const Handover handover
        = messenger.deliver(!delivery.files.isEmpty(), MessengerChannel::whatsapp, message);
    // Built by the same call as the hasPhone test, so the digits cannot be empty at this point.
    // The number is shown to the driver in the hint about the files and in the browser notice.
    const QString number = u'+' + MessengerService::whatsAppDigits(to.phone, profile.country);
    messenger.handOverFiles(delivery.files, u"WhatsApp"_s, number);
    logExternal(u"WA"_s, handover, summary);
    // A browser page means the message is prepared but not sent, so the driver gets a warning
    // saying what is left to do instead of a failure. The app and a handover by hand need no
    // notice.
    if (handover == Handover::webPage)
        messenger.tell(S::u(u"WhatsApp не встановлено: звіт для %1 відкрито у браузері — "
                            u"надішліть його там"_s)
                           .arg(number),
                       NoticeTone::warning);
    else if (handover == Handover::none)
        tellNotSent(delivery, S::u(u"WhatsApp не відкрився"_s));
}

void ReportDispatchService::logExternal(const QString &channel, MessengerService::Handover handover,
                                        const QString &summary)
{
    // ok only where a messenger or mail program took the message; a web page in the browser
    // is said as such.
    const bool ok = handover == MessengerService::Handover::app;
    // For a WhatsApp page opened in the browser the line reads "[Report] WA ok=false (web page
    // opened) → " and the route's summary. A plain ok=false without a remark means that nothing
    // took the message.
    QString line = u"[Report] %1 ok=%2"_s.arg(channel, QVariant(ok).toString());
    if (handover == MessengerService::Handover::webPage)
        line += u" (web page opened)"_s;
    else if (handover == MessengerService::Handover::byHand)
        line += u" (handed over by hand)"_s;
    qCDebug(lcReports).noquote() << line + u" → "_s + summary;
}
