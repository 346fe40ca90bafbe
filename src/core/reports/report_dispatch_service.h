#pragma once

#include "core/fleet_chat/fleet_chat_service.h"
#include "core/messaging/messenger_service.h"
#include "core/models/company/company_profile.h"
#include "core/models/company/report_delivery_route.h"
#include "core/platform/guarded.h"
#include "core/reports/fleet_report_sink.h"
#include "internal_messenger_service.h"
#include "report_body_localizer.h"
#include "report_rules_buffer.h"
#include "trip_shift_report_text.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class AccountsBackend;
class Clock;
class LocaleService;
class MessagingBackend;
class PreferenceStore;
struct ShiftReport;
struct TripReport;

// Whose reports they are: the company acted for and the driver.
struct ReportAuthor
{
    QString companyId;
    QString driverName;
    QString driverPhone;

    friend bool operator==(const ReportAuthor &, const ReportAuthor &) = default;
};

// Carries a driver's reports where the company's report rules send them. Each route of the
// event's rule gets the body of its detail level in its language, addressed to its recipient,
// and goes into the fleet chat with a `driver_reports` row, or out through WhatsApp or e-mail
// (to the company's test number or address while its test mode is on). A text report for the
// internal chat whose route waits for the end of the trip, shift or day is held in the
// driver's ReportRulesBuffer, which the store keeps across restarts, until that flush. The
// outcome of each route is logged, and the driver is told of every report that did not go
// (no company settings read, the chat refused it) and of what is left to do by hand (files to
// attach, a web page to send from).
class ReportDispatchService final : public QObject, public FleetReportSink
{
    Q_OBJECT
public:
    struct Services
    {
        AccountsBackend &profiles;
        MessagingBackend &messaging;
        // The held reports and the company's test mode.
        PreferenceStore &preferences;
        Clock &clock;
        MessengerService &messenger;
        const LocaleService &locale;
    };

    ReportDispatchService(Services services, ReportBodyLocalizer localizer, const QString &driverId,
                          QObject *parent = nullptr);

    // A driver event, on every route of its rule; a disabled rule sends only a report with
    // photos.
    Guarded<> notify(FleetReport report) override;
    // The trip report, then the reports held for the end of the trip.
    Guarded<> sendTripReport(ReportAuthor author, TripReport report);
    // The shift report with the trips finished in it and the time at places (nothing when the
    // journal could not be read), then the reports held for the end of the shift and of the
    // day.
    Guarded<> sendShiftReport(ReportAuthor author, ShiftReport report,
                              std::optional<ShiftTally> tally);
    // Sends the reports held for the frequency, oldest first. Without the company's profile
    // they stay held.
    Guarded<> flush(ReportFrequency frequency, ReportAuthor author);
    // A daily report on one route of the daily summary rule, with its files. It goes at once
    // whatever the route's frequency: the shift close that asks for it has already released
    // what was held.
    Guarded<> notifyOneRoute(ReportAuthor author, QStringList files, ReportDeliveryRoute route,
                             QString subject, QString bodyUk, QString bodyEn);

    [[nodiscard]] const ReportRulesBuffer &heldReports() const { return m_held; }

    // Tells the driver what became of a report the dispatch was not given.
    void tellDriver(const QString &line, NoticeTone tone) const;

private:
    // One report on one route, ready to go.
    struct Delivery
    {
        ReportAuthor author;
        ReportEventId event = ReportEventId::gateIn;
        ReportDeliveryRoute route;
        QString subject;
        QString bodyUk;
        QString bodyEn;
        QStringList files{};
    };

    Guarded<> notifyWithSubject(FleetReport report, QString subject);
    // The trip or shift report: one full text per language, at every detail level.
    [[nodiscard]] static FleetReport closingReport(const ReportAuthor &author, ReportEventId event,
                                                   const QString &text, const QString &textEn);
    // The company's profile; a company without one has the default rules. Nullopt when it
    // could not be read.
    Guarded<std::optional<CompanyProfile>> profileFor(QString companyId);
    static void noteNoProfile(ReportEventId event);
    Guarded<> holdOrDispatch(Delivery delivery, CompanyProfile profile);
    Guarded<> dispatchRoute(Delivery delivery, CompanyProfile profile);
    // Tells the driver that a report could not be sent: its company's settings were not read.
    void tellNoProfile(ReportEventId event) const;
    // The route's body: in its language, an English stand-in where English is missing, and the
    // recipient's tag in front.
    [[nodiscard]] QString routeBody(const Delivery &delivery) const;
    Guarded<> sendExternal(Delivery delivery, CompanyProfile profile, QString body);
    static void logExternal(const QString &channel, MessengerService::Handover handover,
                            const QString &summary);
    // Tells the driver that a report did not reach its route.
    void tellNotSent(const Delivery &delivery, const QString &why) const;

    Services m_services;
    ReportBodyLocalizer m_localizer;
    FleetChatService m_chat;
    InternalMessengerService m_reports;
    ReportRulesBuffer m_held;
};
