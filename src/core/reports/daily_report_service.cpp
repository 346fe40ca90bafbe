/*
 * Builds a driver's daily reports from the journal and hands them, with their files, to the
 * dispatch service route by route. The active company's profile decides whether anything is sent
 * and over which routes; the names and rows of the companies are then gathered into one
 * DayContext, from which each route gets its reports. No route starts before all the rows are
 * read, so a failed read leads to a notice for the driver and not to a partial report. A separate
 * path counts the trips and terminal minutes of one shift, which may run over midnight.
 */
#include "daily_report_service.h"

#include "core/l10n/s.h"
#include "core/models/common/input_normalizer.h"
#include "core/platform/clock.h"
#include "daily_report_compiler.h"
#include "daily_report_pdf_service.h"
#include "day_log_row.h"
#include "day_trip_counters.h"
#include "owner_daily_report.h"
#include "reports_logging.h"
#include "services/backend/accounts_backend.h"
#include "services/backend/event_log_backend.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 dailyReportDayMs = 86'400'000;

// Either the separate flag or the delivery format is enough to ask for the file.
bool dailyReportWantsPdf(const ReportContentOptions &options)
{
    return options.sendPdfFile || options.deliveryFormat == ReportDeliveryFormat::pdf
        || options.deliveryFormat == ReportDeliveryFormat::all;
}

// Asked for owner reports only: sendDriverReport() builds no table file.
bool dailyReportWantsCsv(const ReportContentOptions &options)
{
    return options.sendTableFile || options.deliveryFormat == ReportDeliveryFormat::table
        || options.deliveryFormat == ReportDeliveryFormat::all;
}

// Each title ends in " · " because the caller appends the logistics name.
QString dailyReportPdfTitle(ReportMessageLang language)
{
    switch (language) {
    case ReportMessageLang::en:
        return u"Daily report · "_s;
    case ReportMessageLang::pl:
        return u"Raport dzienny · "_s;
    case ReportMessageLang::nl:
        return u"Dagelijks rapport · "_s;
    case ReportMessageLang::uk:
        break;
    }
    return u"Денний звіт · "_s;
}

} // namespace

DailyReportService::DailyReportService(Services services, ReportBodyLocalizer localizer)
    : m_services(services)
    , m_localizer(std::move(localizer))
{
}

// The active company always comes first, and sendDailyIfEnabled() and sendRoute() rely on that.
// Ids are trimmed and lower-cased before they are compared: active "abc" with worked "ABC ", ""
// and "xyz" gives "abc", "xyz".
QStringList DailyReportService::companySet(const QString &activeCompanyId,
                                           const QStringList &workedCompanyIds)
{
    QStringList set{activeCompanyId.trimmed().toLower()};
    for (const QString &id : workedCompanyIds) {
        const QString normal = id.trimmed().toLower();
        if (!normal.isEmpty() && !set.contains(normal))
            set.append(normal);
    }
    return set;
}

QList<QJsonObject> DailyReportService::dayRows(const QList<QJsonObject> &rows, QDate day,
                                               const QString &driverPhone)
{
    const qint64 dayStart = day.startOfDay().toMSecsSinceEpoch();
    return driverRows(rows, driverPhone, dayStart, dayStart + dailyReportDayMs);
}

// Picks one driver's rows, fromMs included and toMs left out, and sorts them by time as the visit
// rules need. A row with no readable time passes whatever the window is and, counted as 0, lands
// at the front.
QList<QJsonObject> DailyReportService::driverRows(const QList<QJsonObject> &rows,
                                                  const QString &driverPhone, qint64 fromMs,
                                                  qint64 toMs)
{
    // Both phones go through the same cleaning, so the comparison does not depend on how each was
    // written.
    const QString phone = InputNormalizer::cleanPhone(driverPhone);
    struct DatedRow
    {
        qint64 atMs; // an undated row counts as the start of 1970
        QJsonObject row;
    };
    QList<DatedRow> taken;
    for (const QJsonObject &row : rows) {
        if (InputNormalizer::cleanPhone(DayLogRow::firstText(row, {u"Водій", u"driver_phone"}))
            != phone)
            continue;
        const QDateTime at = DailyReportCompiler::eventTime(row);
        const qint64 atMs = at.isValid() ? at.toMSecsSinceEpoch() : 0;
        // Without the first test an undated row would be dropped, as its 0 lies before a
        // present-day window.
        if (!at.isValid() || (atMs >= fromMs && atMs < toMs))
            taken.append({atMs, row});
    }
    // Stable, so rows with the same time keep the journal's order; an entry and an exit stamped
    // alike must not change places.
    std::stable_sort(taken.begin(), taken.end(),
                     [](const DatedRow &a, const DatedRow &b) { return a.atMs < b.atMs; });
    QList<QJsonObject> sorted;
    sorted.reserve(taken.size());
    for (const DatedRow &dated : std::as_const(taken))
        sorted.append(dated.row);
    return sorted;
}

// Ends silently when the company has no profile, or when the daily rule is off or has no routes; a
// failed read of the profile or the rows tells the driver instead.
Guarded<> DailyReportService::sendDailyIfEnabled(Request request, ReportDispatchService &dispatch)
{
    // Becomes null when the dispatch service is destroyed, which can happen while a send is
    // awaited; the loop over the routes tests it before each one.
    QPointer<ReportDispatchService> alive(&dispatch);
    m_services.files.removeExpired();
    // Taken once, so all companies and routes report the same day even if midnight passes during
    // the reads.
    const QDate day = m_services.clock.now().toLocalTime().date();
    auto readingProfile = m_services.profiles.fetchCompanyProfile(request.author.companyId);
    const ReadResult<std::optional<CompanyProfile>> profile = co_await readingProfile;
    if (!profile.ok()) {
        notBuilt(dispatch, request.author.companyId);
        co_return;
    }
    // The read succeeded but found no profile, so there is no rule to follow and no failure to
    // tell.
    if (!*profile)
        co_return;
    const ReportRule rule = (*profile)->reportRules().ruleFor(ReportEventId::dailySummary);
    if (!rule.enabled || rule.routes.isEmpty())
        co_return;

    DayContext context{request.author, day, {}, {}};
    // ids.first() is the active company in trimmed, lower-case form, which the test in the loop
    // relies on.
    const QStringList ids = companySet(request.author.companyId, request.workedCompanyIds);
    for (const QString &id : ids) {
        // The active company is named by the profile already read.
        CompanyDay company{id,
                           (*profile)->legalName.trimmed(),
                           (*profile)->chatConfig().logisticsReportName.trimmed(),
                           {}};
        if (id != ids.first()) {
            auto naming = namedCompany(id);
            company = co_await naming;
        }
        context.logisticsLabels.insert(company.companyId, company.logisticsName);
        context.companies.append(company);
    }
    // A report is made of the whole day or not at all.
    for (CompanyDay &company : context.companies) {
        auto reading = m_services.journal.fetchDayTerminalEvents(company.companyId, day);
        const ReadResult<QList<QJsonObject>> rows = co_await reading;
        if (!rows.ok()) {
            notBuilt(dispatch, company.companyId);
            co_return;
        }
        // Narrowed to this driver and sorted here, before a report sees the rows.
        company.rows = dayRows(*rows, day, request.author.driverPhone);
    }
    for (int index = 0; index < rule.routes.size(); ++index) {
        if (!alive)
            co_return;
        auto sending = sendRoute(context, index, rule.routes.at(index), dispatch);
        co_await sending;
    }
}

// Returns nothing, rather than a count of 0, when the limits are unusable or one of the days
// cannot be read, so a caller can tell unknown from none.
Guarded<std::optional<ShiftTally>> DailyReportService::shiftTally(ReportAuthor author,
                                                                  ShiftReport shift)
{
    const QDateTime from = shift.shiftStartedAt.toLocalTime();
    const QDateTime to = shift.shiftEndedAt.toLocalTime();
    // A shift longer than this is no shift the journal can be asked about day by day.
    constexpr qint64 longestShiftDays = 3;
    // Calendar dates are compared, not hours: a shift from the 1st to the 4th is 3 days apart and
    // passes, one to the 5th is refused.
    if (!from.isValid() || !to.isValid() || from > to
        || from.date().daysTo(to.date()) > longestShiftDays)
        co_return std::nullopt;
    QList<QJsonObject> rows;
    // Both end dates are read whole: a shift from 22:00 to 06:00 needs two reads.
    for (QDate day = from.date(); day <= to.date(); day = day.addDays(1)) {
        auto reading = m_services.journal.fetchDayTerminalEvents(author.companyId, day);
        const ReadResult<QList<QJsonObject>> read = co_await reading;
        if (!read.ok()) {
            qCWarning(lcReports).noquote()
                << u"[DailyReport] %1 could not be read: the shift's trips are not counted"_s.arg(
                       author.companyId);
            co_return std::nullopt;
        }
        rows += *read;
    }
    // The trips are counted from the uncut rows, with the shift's limits handed over beside them.
    const int trips
        = DayTripCounters::fromSpan(rows, author.driverPhone, {}, from, to, m_services.places)
              .trips;
    // driverRows() leaves its upper limit out, so 1 ms is added to keep a row stamped exactly at
    // the shift's end, such as the exit that closes the last visit.
    const QList<QJsonObject> shiftRows = driverRows(
        rows, author.driverPhone, from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch() + 1);
    co_return ShiftTally{.trips = trips,
                         .terminalMinutes = int(DailyReportCompiler::terminalMinutes(shiftRows))};
}

// Logs the failure and tells the driver. The company id is filled in after S::u() has returned, so
// the text passed to it is the same for every company.
void DailyReportService::notBuilt(const ReportDispatchService &dispatch, const QString &companyId)
{
    qCWarning(lcReports).noquote()
        << u"[DailyReport] %1 could not be read: no daily report"_s.arg(companyId);
    const QString notice = S::u(u"⚠️ Денний звіт не надіслано: "
                                u"не вдалося прочитати дані дня (%1). "
                                u"Спробуйте ще раз, коли буде зв'язок."_s);
    dispatch.tellDriver(notice.arg(companyId.toUpper()), NoticeTone::failure);
}

// A failed read is logged, a missing profile is not; both give a company with empty names, and the
// report goes on. The id is taken by value because it is still used after the wait.
Guarded<DailyReportService::CompanyDay> DailyReportService::namedCompany(QString companyId)
{
    CompanyDay company{companyId, {}, {}, {}};
    auto reading = m_services.profiles.fetchCompanyProfile(companyId);
    const ReadResult<std::optional<CompanyProfile>> profile = co_await reading;
    if (!profile.ok())
        qCWarning(lcReports).noquote()
            << u"[DailyReport] profile of %1 not read: its names stay empty"_s.arg(companyId);
    else if (*profile) {
        company.legalName = (*profile)->legalName.trimmed();
        company.logisticsName = (*profile)->chatConfig().logisticsReportName.trimmed();
    }
    co_return company;
}

// A driver route, or an owner route that is not split, gets one report, of the active company at
// index 0. A split owner route gets one per company: three companies give three reports, and a
// fourth message when the digest is on. The context is held by reference, so the caller must keep
// it until the send is over, as sendDailyIfEnabled() does by awaiting it.
Guarded<> DailyReportService::sendRoute(const DayContext &context, int routeIndex,
                                        ReportDeliveryRoute route, ReportDispatchService &dispatch)
{
    const bool owner = route.recipient == ReportRecipientId::owner;
    // With a single company a split or a digest would only repeat the one report.
    const bool manyCompanies = context.companies.size() > 1;
    const bool split = owner && route.content.separateByLogistics && manyCompanies;
    const bool digest = owner && route.content.includeDriverCrossLogisticsSummary && manyCompanies;
    const qsizetype reported = split ? context.companies.size() : 1;
    for (qsizetype i = 0; i < reported; ++i) {
        const CompanyDay &company = context.companies.at(i);
        if (owner) {
            auto sending = sendOwnerReport(context, company, route, dispatch);
            co_await sending;
            continue;
        }
        const auto compiled = [&](ReportMessageLang language) {
            return DailyReportCompiler::compile(
                route.content, context.day, company.rows, context.author.driverPhone,
                context.author.driverName, language, company.logisticsName, company.legalName,
                m_services.places);
        };
        const QString textEn = compiled(ReportMessageLang::en);
        const QString textUk = compiled(ReportMessageLang::uk);
        auto sending = sendDriverReport(context, company.logisticsName, routeIndex, route, textEn,
                                        textUk, dispatch);
        co_await sending;
    }
    // The digest goes out only together with the split reports that it sums up.
    if (!split || !digest)
        co_return;
    QMap<QString, QList<QJsonObject>> rowsByCompany;
    for (const CompanyDay &company : context.companies)
        rowsByCompany.insert(company.companyId, company.rows);
    const auto digested = [&](ReportMessageLang language) {
        return DailyReportCompiler::compileCrossLogisticsDigest(
            route.content, context.day, rowsByCompany, context.author.driverPhone,
            context.author.driverName, language, m_services.places);
    };
    const QString digestEn = digested(ReportMessageLang::en);
    const QString digestUk = digested(ReportMessageLang::uk);
    // The digest is plain text in two languages, so it is sent the way a driver report is, with
    // "ALL" as the name, although the route is the owner's.
    auto sending
        = sendDriverReport(context, u"ALL"_s, routeIndex, route, digestEn, digestUk, dispatch);
    co_await sending;
}

// Writes the files first, because the choice of the message body depends on whether one was made.
Guarded<> DailyReportService::sendOwnerReport(const DayContext &context, const CompanyDay &company,
                                              ReportDeliveryRoute route,
                                              ReportDispatchService &dispatch)
{
    const ReportAuthor &author = context.author;
    const OwnerDailyReport report({.options = route.content,
                                   .date = context.day,
                                   .rows = company.rows,
                                   .driverName = author.driverName,
                                   .driverPhone = author.driverPhone,
                                   .logisticsLabels = context.logisticsLabels,
                                   .transportCompany = company.legalName},
                                  m_services.places);
    const QString label
        = company.logisticsName.trimmed().isEmpty() ? author.companyId : company.logisticsName;
    const QString fileBase
        = u"owner_daily_"_s + author.companyId + u'_' + author.driverPhone + u'_' + label;
    QStringList files;
    if (dailyReportWantsPdf(route.content))
        addWritten(files, report.buildPdfFile(m_services.files, fileBase));
    if (dailyReportWantsCsv(route.content))
        addWritten(files, report.buildArchiveCsvFile(m_services.files, fileBase));
    const QString subject = u"Trabbet — owner daily · "_s + label;
    // The short body needs both the message text switched off and at least one file. When no file
    // was written the full text is sent, so the recipient still gets the report.
    const QString body
        = !route.content.sendMessageText && !files.isEmpty() ? subject : report.compileText();
    // The owner report has one text, so it fills both language places.
    auto sending = dispatch.notifyOneRoute(author, files, route, subject, body, body);
    co_await sending;
}

// The PDF holds the text in the route's language, while the dispatch service receives both texts.
Guarded<> DailyReportService::sendDriverReport(const DayContext &context,
                                               const QString &logisticsName, int routeIndex,
                                               ReportDeliveryRoute route, QString textEn,
                                               QString textUk, ReportDispatchService &dispatch)
{
    const ReportAuthor &author = context.author;
    QStringList files;
    if (dailyReportWantsPdf(route.content)) {
        const QString body = m_localizer.forRoute(route.messageLang, textEn, textUk);
        // The route index keeps apart the files that several routes make for the same company.
        const QString baseName = u"daily_"_s + author.companyId + u'_' + author.driverPhone + u'_'
            + logisticsName + u'_' + QString::number(routeIndex);
        addWritten(files,
                   DailyReportPdfService::buildFile(m_services.files, body, baseName,
                                                    dailyReportPdfTitle(route.messageLang)
                                                        + logisticsName));
    }
    const QString subject = u"Trabbet — daily report · "_s + logisticsName;
    // The Ukrainian text goes first here, the reverse of this method's own parameters; both are
    // strings, so the compiler would not notice a swap.
    auto sending = dispatch.notifyOneRoute(author, files, route, subject, textUk, textEn);
    co_await sending;
}

void DailyReportService::addWritten(QStringList &files, const ReportFileOutcome &outcome)
{
    // The writer has logged why a file is missing; the report goes without it.
    if (outcome.ok())
        files.append(outcome.filePath);
}
