#pragma once

#include "core/models/company/report_content_options.h"
#include "core/models/company/report_delivery_route.h"
#include "core/models/trips/shift_report.h"
#include "report_body_localizer.h"
#include "report_dispatch_service.h"
#include "report_file_writer.h"

#include "core/platform/guarded.h"

#include <QDate>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class AccountsBackend;
class Clock;
class EventLogBackend;
class GateLoader;

// The driver's daily report at the close of a shift. When the active company's daily summary
// rule is on, it reads the driver's rows of the day in every company the driver worked for on
// the screen and, route by route, compiles the owner's daily report (with its PDF and CSV
// files) or the driver daily report (with its PDF), and hands each to the report dispatch. An
// owner route may split the report by logistics company and add a digest over all of them. A
// file that cannot be written is left out of its report; the report still goes. The day is
// read whole (every row, page by page); when a read fails (a day's rows, a company's profile),
// no report is built and the driver is told.
class DailyReportService : public QObject
{
public:
    struct Services
    {
        AccountsBackend &profiles;
        EventLogBackend &journal;
        const Clock &clock;
        const GateLoader &places;
        const ReportFileWriter &files;
    };

    // Who the report is of, and the companies the driver worked for while the screen was open
    // (the company it opened with and each company an owner's switch moved the driver to).
    struct Request
    {
        ReportAuthor author; // the active company
        QStringList workedCompanyIds{};
    };

    DailyReportService(Services services, ReportBodyLocalizer localizer);

    // Completes when every report has been handed to the dispatch, one after the other.
    Guarded<> sendDailyIfEnabled(Request request, ReportDispatchService &dispatch);
    // The trips the driver finished in the shift and his time at places, from the company's
    // journal of its days as the daily reports read it; nothing when a day could not be read.
    Guarded<std::optional<ShiftTally>> shiftTally(ReportAuthor author, ShiftReport shift);

    // The driver's rows of the day, in time order: the driver's phone digits match, and the
    // event time falls on the day (local midnight for 24 hours). A row that cannot be dated is
    // kept, ahead of the dated ones.
    [[nodiscard]] static QList<QJsonObject> dayRows(const QList<QJsonObject> &rows, QDate day,
                                                    const QString &driverPhone);
    // The active company first, then the others trimmed and in lower case, without blanks and
    // repeats.
    [[nodiscard]] static QStringList companySet(const QString &activeCompanyId,
                                                const QStringList &workedCompanyIds);

private:
    // The driver's rows from one moment to another (end excluded) in time order, those that
    // cannot be dated kept ahead.
    [[nodiscard]] static QList<QJsonObject> driverRows(const QList<QJsonObject> &rows,
                                                       const QString &driverPhone, qint64 fromMs,
                                                       qint64 toMs);

    // One company of the set, as the reports name it.
    struct CompanyDay
    {
        QString companyId;
        QString legalName;
        QString logisticsName;
        QList<QJsonObject> rows;
    };
    // What every report of one shift close shares.
    struct DayContext
    {
        ReportAuthor author;
        QDate day;
        QList<CompanyDay> companies; // the active company first
        QHash<QString, QString> logisticsLabels;
    };

    // The names of a company other than the active one; empty when it has no profile or its
    // profile could not be read (the report goes on without them).
    Guarded<CompanyDay> namedCompany(QString companyId);
    // A read the reports stand on failed: no report is made from what is left, and the driver
    // is told.
    static void notBuilt(const ReportDispatchService &dispatch, const QString &companyId);
    Guarded<> sendRoute(const DayContext &context, int routeIndex, ReportDeliveryRoute route,
                        ReportDispatchService &dispatch);
    Guarded<> sendOwnerReport(const DayContext &context, const CompanyDay &company,
                              ReportDeliveryRoute route, ReportDispatchService &dispatch);
    Guarded<> sendDriverReport(const DayContext &context, const QString &logisticsName,
                               int routeIndex, ReportDeliveryRoute route, QString textEn,
                               QString textUk, ReportDispatchService &dispatch);
    // Adds the path of a written file; one that could not be written is left out.
    static void addWritten(QStringList &files, const ReportFileOutcome &outcome);

    Services m_services;
    ReportBodyLocalizer m_localizer;
};
