#include "core/l10n/locale_service.h"
#include "core/messaging/messenger_service.h"
#include "core/places/gate_loader.h"
#include "core/platform/notices.h"
#include "core/reports/daily_report_service.h"
#include "day_log_rows.h"
#include "memory_clipboard.h"
#include "memory_preference_store.h"
#include "recording_mail_composer.h"
#include "recording_share_sheet.h"
#include "recording_url_launcher.h"
#include "report_dispatch_fixture.h"
#include "services/backend/data_sender.h"
#include "virtual_clock.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Test data columns are stored as QVariant values, so the types that addColumn and QFETCH pass
// around have to be known to the meta-type system.
Q_DECLARE_METATYPE(ReportContentOptions::Changes)
Q_DECLARE_METATYPE(std::optional<CompanyProfile>)
Q_DECLARE_METATYPE(std::optional<ShiftTally>)

namespace {

// The company the report author belongs to: its profile supplies the rule and routes of a closing.
const QString activeCompany = u"brenmoor"_s;
// A second company worked for in the same shift; its profile has no routes, so whatever is
// reported on it comes from the active company's routes.
const QString openedCompany = u"acme"_s;

// The backend as the daily reports see it: each company's profile and journal rows, and the
// report rows and file uploads the dispatch sends.
class DailyBackend final : public NeutralDataSender
{
public:
    // A company missing here is answered as a successful read without a profile, which is a
    // different outcome from a failed read.
    QHash<QString, CompanyProfile> profiles;
    // Ids whose read fails. The lists are checked before the stored data, so an id listed here
    // fails even when its profile or rows exist.
    QStringList failingProfiles;
    QStringList failingJournals;
    QHash<QString, QList<QJsonObject>> journal;
    // Kept in the order they were submitted; the tests compare that order with the order of routes
    // and companies.
    QList<DriverReportDraft> reports;

    // Gives three outcomes: an error for a failing id, a profile for a known one, and an empty
    // optional for an unknown one.
    QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
    fetchCompanyProfile(QString companyId) override
    {
        if (failingProfiles.contains(companyId))
            co_return ReadError{ReadFailure::noAnswer, 0, {}};
        const std::optional<CompanyProfile> answer = profiles.contains(companyId)
            ? std::optional(profiles.value(companyId))
            : std::nullopt;
        co_return answer;
    }
    // Hands over the company's stored rows whatever day is asked for, so a test has to seed rows
    // of the right day itself. An unknown company reads as an empty day, not as a failure.
    QCoro::Task<ReadResult<QList<QJsonObject>>> fetchDayTerminalEvents(QString companyId,
                                                                       QDate day) override
    {
        Q_UNUSED(day);
        if (failingJournals.contains(companyId))
            co_return ReadError{ReadFailure::noAnswer, 0, {}};
        const QList<QJsonObject> rows = journal.value(companyId);
        co_return rows;
    }
    // Accepts the message and keeps nothing of it: what goes out as chat does not show up in
    // reports.
    QCoro::Task<bool> sendChatMessage(ChatMessageDraft draft) override
    {
        Q_UNUSED(draft);
        co_return true;
    }
    // Records the draft and reports success, so no closing here meets a refused submission.
    QCoro::Task<bool> submitDriverReport(DriverReportDraft report) override
    {
        reports.append(report);
        co_return true;
    }
    // Answers with the bare file name in place of an uploaded address. This lets the tests read
    // the name and suffix of each written file straight from a report's imageUrls.
    QCoro::Task<std::optional<QString>> uploadReportPhoto(QString companyId, QString phone,
                                                          QString filePath) override
    {
        Q_UNUSED(companyId);
        Q_UNUSED(phone);
        co_return QFileInfo(filePath).fileName();
    }

    [[nodiscard]] QStringList subjects() const
    {
        QStringList all;
        for (const DriverReportDraft &report : reports)
            all.append(report.subject);
        return all;
    }
};

// Builds a profile whose only varying parts are the names, the routes and the switch of its daily
// summary rule. With enabled false the routes stay in place, so a silent closing is due to the
// switch alone.
CompanyProfile dailyProfile(const QString &companyId, const QString &logisticsName,
                            const QList<ReportDeliveryRoute> &routes, bool enabled = true)
{
    CompanyProfile profile
        = profileWithRule(companyId, {ReportEventId::dailySummary, enabled, routes});
    // The legal name and the logistics name differ and both are padded with blanks. The expected
    // subjects end in plain "Brenmoor Log", so they show that the logistics name is the one used
    // and that it is trimmed.
    profile.legalName = u"  Haulage "_s + logisticsName + u"  "_s;
    ChatConfig chat;
    chat.logisticsReportName = u" "_s + logisticsName + u" "_s;
    profile.chatConfigJson = chat.toJsonString();
    return profile;
}

// Starts from the default content options and overrides just the fields set in `changes`; an empty
// `{}` tests the defaults. The language is fixed to English because the expected subjects and
// headings are English.
ReportDeliveryRoute dailyRoute(ReportRecipientId recipient, ReportContentOptions::Changes changes)
{
    ReportDeliveryRoute route
        = chatRoute(recipient, ReportFrequency::immediately, ReportMessageLang::en);
    route.content = route.content.copyWith(changes);
    return route;
}

// Takes the time as raw text rather than a QTime, so that a row can carry an empty or unreadable
// time.
QJsonObject driverRow(const QString &timeText, const QString &phone = DayLogRows::driverPhone)
{
    return {{u"event_type"_s, u"📥 АВТО В'ЇЗД"_s},
            {u"event_time"_s, timeText},
            {u"driver_phone"_s, phone}};
}

} // namespace

// The daily reports of a shift close over a recording backend: which rows make the day, which
// companies each route reports, and what each report carries.
class TestDailyReportService : public QObject
{
    Q_OBJECT

    std::unique_ptr<DailyBackend> m_backend;
    // Stands at 20:00 of the day the sample rows are written for, so a closing falls on the same
    // day as its journal.
    VirtualClock m_clock{QDateTime(DayLogRows::day, QTime(20, 0))};
    // Declaration order matters from here on: m_locale is built from m_preferences, and
    // m_messenger from the launcher, share sheet, clipboard, mail composer, notices and the path
    // of m_handOver. Moving one of these below its user would hand over an object not yet
    // constructed.
    MemoryPreferenceStore m_preferences;
    LocaleService m_locale{m_preferences, u"uk"_s};
    RecordingUrlLauncher m_launcher;
    RecordingShareSheet m_shareSheet;
    MemoryClipboard m_clipboard;
    RecordingMailComposer m_mail;
    Notices m_notices;
    QTemporaryDir m_handOver;
    MessengerService m_messenger{
        {m_launcher, m_shareSheet, m_clipboard, m_mail, m_notices, m_handOver.path()}};
    const GateLoader m_places{};
    // Replaced before each test and data row, which also deletes the previous folder with its
    // report files.
    std::unique_ptr<QTemporaryDir> m_folder;

    // Closes the shift of the active company on a screen that also worked for `worked`, with
    // the report files going to `folder`.
    void closeShift(const QStringList &worked, const QString &folder)
    {
        // Dispatch and service are built anew for each closing, so nothing they hold carries over
        // to the next. The one backend is passed twice because it fills two roles for each of
        // them.
        ReportDispatchService dispatch(
            {*m_backend, *m_backend, m_preferences, m_clock, m_messenger, m_locale},
            ReportBodyLocalizer(), DayLogRows::driverPhone);
        const ReportFileWriter writer(folder, m_clock);
        DailyReportService service({*m_backend, *m_backend, m_clock, m_places, writer},
                                   ReportBodyLocalizer());
        // The author is tied to the active company even when `worked` names others; this decides
        // whose rule and routes apply.
        const ReportAuthor author{activeCompany, u"Dan"_s, DayLogRows::driverPhone};
        // Runs the event loop until the coroutine ends. The dispatch, writer and service are
        // locals the coroutine works with, so returning earlier would destroy them under it, and
        // the tests would read an incomplete list of reports.
        QCoro::waitFor(service.sendDailyIfEnabled({author, worked}, dispatch));
    }
    void closeShift(const QStringList &worked = {}) { closeShift(worked, m_folder->path()); }
    // Replaces the active company's whole profile, so it has to come before closeShift. A test
    // that skips it closes the shift of a company without a profile.
    void useRoutes(const QList<ReportDeliveryRoute> &routes)
    {
        m_backend->profiles.insert(activeCompany,
                                   dailyProfile(activeCompany, u"Brenmoor Log"_s, routes));
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row.
    void init()
    {
        m_backend = std::make_unique<DailyBackend>();
        m_folder = std::make_unique<QTemporaryDir>();
        // Only the opened company gets a profile here. The active one is left without on purpose:
        // the "no profile" case depends on it, and the other tests add their own.
        m_backend->profiles.insert(openedCompany, dailyProfile(openedCompany, u"Acme Log"_s, {}));
        // Both companies have the same rows, so a missing report cannot be put down to an empty
        // journal.
        for (const QString &company : {activeCompany, openedCompany})
            m_backend->journal.insert(company, DayLogRows::yardTerminalYard(true));
    }

    void dayRows_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("taken");
        const QDate next = DayLogRows::day.addDays(1);
        const QDate before = DayLogRows::day.addDays(-1);
        // The day runs from 00:00 up to, but not including, the next 00:00. These four cases sit
        // one minute or less from either edge.
        QTest::newRow("23:59 of the day") << driverRow(DayLogRows::timeText(QTime(23, 59))) << true;
        QTest::newRow("00:00 of the day") << driverRow(DayLogRows::timeText(QTime(0, 0))) << true;
        QTest::newRow("00:00 of the next day")
            << driverRow(DayLogRows::timeText(QTime(0, 0), next)) << false;
        QTest::newRow("23:59 of the day before")
            << driverRow(DayLogRows::timeText(QTime(23, 59), before)) << false;
        // The date is spelled out, so it has to agree with DayLogRows::day: a row dated to another
        // day is dropped.
        QTest::newRow("a blank for the T") << driverRow(u"2026-03-10 12:00:00"_s) << true;
        // A row that cannot be dated is kept, so a badly written time does not lose an event of
        // the driver.
        QTest::newRow("an unreadable time") << driverRow(u"half past nine"_s) << true;
        QTest::newRow("no time") << driverRow(u""_s) << true;
        QTest::newRow("another driver")
            << driverRow(DayLogRows::timeText(QTime(9, 0)), u"31600000000"_s) << false;
        // Phones are compared without their formatting: "+31 6 1234 5678" matches the driver's
        // 31612345678.
        QTest::newRow("the phone written with a plus and blanks")
            << driverRow(DayLogRows::timeText(QTime(9, 0)), u"+31 6 1234 5678"_s) << true;
        // The row names two drivers: another one in driver_phone and the expected one in the
        // spreadsheet column "Водій" (driver). Being taken shows that the spreadsheet column is
        // read first.
        QJsonObject sheetRow = driverRow(DayLogRows::timeText(QTime(9, 0)), u"31600000000"_s);
        sheetRow.insert(u"Водій"_s, DayLogRows::driverPhone);
        QTest::newRow("the report column before the database column") << sheetRow << true;
    }
    void dayRows()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, taken);
        const QList<QJsonObject> rows
            = DailyReportService::dayRows({row}, DayLogRows::day, DayLogRows::driverPhone);
        // The kept row must come back unchanged, not just be counted.
        QCOMPARE(rows, taken ? QList<QJsonObject>{row} : QList<QJsonObject>{});
    }

    void dayRowsComeInTimeOrderUndatedFirst()
    {
        // Passed in as 18:00, undated, 06:00 and expected as undated, 06:00, 18:00, so neither the
        // given order nor its reverse would pass.
        const QJsonObject late = driverRow(DayLogRows::timeText(QTime(18, 0)));
        const QJsonObject early = driverRow(DayLogRows::timeText(QTime(6, 0)));
        const QJsonObject undated = driverRow(u"?"_s);
        QCOMPARE(DailyReportService::dayRows({late, undated, early}, DayLogRows::day,
                                             DayLogRows::driverPhone),
                 (QList<QJsonObject>{undated, early, late}));
    }

    void companySet_data()
    {
        QTest::addColumn<QStringList>("worked");
        QTest::addColumn<QStringList>("set");
        QTest::newRow("no switch") << QStringList{u"brenmoor"_s} << QStringList{u"brenmoor"_s};
        // " ACME " becomes "acme" by trimming and lowering its case, and the active company leads
        // the set although it was listed second.
        QTest::newRow("opened elsewhere")
            << QStringList{u" ACME "_s, u"brenmoor"_s} << QStringList{u"brenmoor"_s, u"acme"_s};
        // Blank ids drop out, "acme" and "Acme" count once at their first place, and the active
        // company is added though the list does not name it.
        QTest::newRow("blanks and repeats")
            << QStringList{u""_s, u"acme"_s, u"  "_s, u"Acme"_s, u"rotter"_s}
            << QStringList{u"brenmoor"_s, u"acme"_s, u"rotter"_s};
    }
    void companySet()
    {
        QFETCH(QStringList, worked);
        QFETCH(QStringList, set);
        // The active id is itself given with a blank and a capital, so it has to be normalised
        // like the others.
        QCOMPARE(DailyReportService::companySet(u" Brenmoor"_s, worked), set);
    }

    void routesReportTheirCompanies_data()
    {
        QTest::addColumn<QStringList>("worked");
        QTest::addColumn<ReportDeliveryRoute>("route");
        QTest::addColumn<QStringList>("subjects");
        // With the default options an owner route both splits by company and adds the digest; the
        // next two routes each switch off one of these.
        const ReportDeliveryRoute owner = dailyRoute(ReportRecipientId::owner, {});
        const ReportDeliveryRoute ownerNoDigest
            = dailyRoute(ReportRecipientId::owner, {.includeDriverCrossLogisticsSummary = false});
        const ReportDeliveryRoute ownerNoSplit
            = dailyRoute(ReportRecipientId::owner, {.separateByLogistics = false});
        const ReportDeliveryRoute planner = dailyRoute(ReportRecipientId::planner, {});
        // Lists the opened company first, so subjects that start with the active company show that
        // the order comes from the company set and not from this list.
        const QStringList switched{openedCompany, activeCompany};
        QTest::newRow("owner, no switch") << QStringList{activeCompany} << owner
                                          << QStringList{u"Trabbet — owner daily · Brenmoor Log"_s};
        // Two companies give three reports: one for each, active company first, and the digest
        // over all of them last.
        QTest::newRow("owner after a switch: split and digest")
            << switched << owner
            << QStringList{u"Trabbet — owner daily · Brenmoor Log"_s,
                           u"Trabbet — owner daily · Acme Log"_s,
                           u"Trabbet — daily report · ALL"_s};
        QTest::newRow("owner after a switch, without the digest")
            << switched << ownerNoDigest
            << QStringList{u"Trabbet — owner daily · Brenmoor Log"_s,
                           u"Trabbet — owner daily · Acme Log"_s};
        // The digest option is still on here, yet only the active company's report goes: the
        // digest depends on the split.
        QTest::newRow("owner after a switch, not split: no digest either")
            << switched << ownerNoSplit << QStringList{u"Trabbet — owner daily · Brenmoor Log"_s};
        QTest::newRow("planner after a switch never splits")
            << switched << planner << QStringList{u"Trabbet — daily report · Brenmoor Log"_s};
    }
    void routesReportTheirCompanies()
    {
        QFETCH(QStringList, worked);
        QFETCH(ReportDeliveryRoute, route);
        QFETCH(QStringList, subjects);
        useRoutes({route});
        closeShift(worked);
        QCOMPARE(m_backend->subjects(), subjects);
    }

    void nothingGoesWithoutAnEnabledRule_data()
    {
        QTest::addColumn<std::optional<CompanyProfile>>("profile");
        const ReportDeliveryRoute owner = dailyRoute(ReportRecipientId::owner, {});
        QTest::newRow("no profile") << std::optional<CompanyProfile>();
        // The route is complete and would report, so the disabled rule is the only thing that
        // holds it back.
        QTest::newRow("rule off") << std::optional(
            dailyProfile(activeCompany, u"Brenmoor Log"_s, {owner}, false));
    }
    void nothingGoesWithoutAnEnabledRule()
    {
        QFETCH(std::optional<CompanyProfile>, profile);
        // An empty optional inserts nothing, and init() gave the active company no profile, so the
        // read succeeds with none.
        if (profile)
            m_backend->profiles.insert(activeCompany, *profile);
        closeShift({openedCompany});
        QCOMPARE(m_backend->reports.size(), 0);
    }

    // Another company whose profile cannot be read is reported under its id.
    void anUnreadableProfileLeavesTheNamesEmpty()
    {
        m_backend->failingProfiles.append(openedCompany);
        useRoutes(
            {dailyRoute(ReportRecipientId::owner, {.includeDriverCrossLogisticsSummary = false})});
        closeShift({openedCompany});
        QCOMPARE(m_backend->subjects(),
                 (QStringList{u"Trabbet — owner daily · Brenmoor Log"_s,
                              u"Trabbet — owner daily · brenmoor"_s}));
    }

    // A report stands on the day it read: when a day's rows cannot be read, or the rules of the
    // active company, no report is built of the rest, and the driver is told which company
    // failed.
    void aFailedReadBuildsNoReport_data()
    {
        QTest::addColumn<QStringList>("failingProfiles");
        QTest::addColumn<QStringList>("failingJournals");
        QTest::addColumn<QString>("failed");
        QTest::newRow("the active company's rows")
            << QStringList() << QStringList{activeCompany} << activeCompany;
        // The active company's own rows are readable in this case, and still its report must not
        // go out alone.
        QTest::newRow("another company's rows")
            << QStringList() << QStringList{openedCompany} << openedCompany;
        QTest::newRow("the active company's profile")
            << QStringList{activeCompany} << QStringList() << activeCompany;
    }
    void aFailedReadBuildsNoReport()
    {
        QFETCH(QStringList, failingProfiles);
        QFETCH(QStringList, failingJournals);
        QFETCH(QString, failed);
        // A split owner route makes the closing need both companies; with a planner route the
        // opened company's rows would not be reported at all.
        useRoutes(
            {dailyRoute(ReportRecipientId::owner, {.includeDriverCrossLogisticsSummary = false})});
        m_backend->failingProfiles = failingProfiles;
        m_backend->failingJournals = failingJournals;
        // The spy must be connected before the closing, or the notice would be posted unheard. It
        // also counts this closing alone, though m_notices is shared by all tests.
        QSignalSpy notices(&m_notices, &Notices::posted);
        closeShift({openedCompany});
        QCOMPARE(m_backend->reports.size(), 0);
        QCOMPARE(notices.size(), 1);
        // The notice text names the company by its id in capitals, for example "ACME" for acme.
        QVERIFY2(notices.first().first().toString().contains(failed.toUpper()),
                 qPrintable(notices.first().first().toString()));
        QCOMPARE(notices.first().at(2).value<NoticeTone>(), NoticeTone::failure);
    }

    // The shift report's numbers are the journal's over the shift: the trips the program
    // finished in it and the minutes from each entry to its exit, the entry taken back left
    // out; nothing when the journal cannot be read.
    void theShiftIsTalliedFromTheJournal_data()
    {
        QTest::addColumn<QTime>("from");
        QTest::addColumn<QTime>("to");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<std::optional<ShiftTally>>("tally");
        // Two visits of 25 and 40 minutes make 65 terminal minutes, with both finishes inside
        // 06:00 to 09:00.
        QTest::newRow("the whole day")
            << QTime(6, 0) << QTime(9, 0) << true
            << std::optional(ShiftTally{.trips = 2, .terminalMinutes = 25 + 40});
        // Ending at 07:10 keeps the first visit and its finish and leaves out the 40-minute one.
        QTest::newRow("up to the first finish")
            << QTime(6, 0) << QTime(7, 10) << true
            << std::optional(ShiftTally{.trips = 1, .terminalMinutes = 25});
        // A readable journal with nothing in the shift gives a tally of zeros, while an unreadable
        // one gives no tally. Callers can tell "did nothing" from "not known".
        QTest::newRow("a later shift without a visit or a finish")
            << QTime(9, 30) << QTime(10, 0) << true
            << std::optional(ShiftTally{.trips = 0, .terminalMinutes = 0});
        QTest::newRow("the journal unreadable")
            << QTime(6, 0) << QTime(9, 0) << false << std::optional<ShiftTally>();
    }
    void theShiftIsTalliedFromTheJournal()
    {
        QFETCH(QTime, from);
        QFETCH(QTime, to);
        QFETCH(bool, readable);
        QFETCH(std::optional<ShiftTally>, tally);
        // Overwrites the rows from init() for the active company, since the expected numbers
        // belong to this sample day.
        m_backend->journal.insert(activeCompany, DayLogRows::programTripsDay());
        if (!readable)
            m_backend->failingJournals = {activeCompany};
        const ReportFileWriter writer(m_folder->path(), m_clock);
        DailyReportService service({*m_backend, *m_backend, m_clock, m_places, writer},
                                   ReportBodyLocalizer());
        // Just the two bounds are filled in; together with the author they are what the tally is
        // asked for.
        ShiftReport shift;
        shift.shiftStartedAt = QDateTime(DayLogRows::day, from);
        shift.shiftEndedAt = QDateTime(DayLogRows::day, to);
        const ReportAuthor author{activeCompany, u"Dan"_s, DayLogRows::driverPhone};
        QCOMPARE(QCoro::waitFor(service.shiftTally(author, shift)), tally);
    }

    // The subject stands in as the body only when the text is switched off and a file goes along.
    // With neither text nor file the full text is sent after all, so a report does not arrive
    // empty.
    void ownerBodyAndFiles_data()
    {
        QTest::addColumn<ReportContentOptions::Changes>("content");
        QTest::addColumn<bool>("subjectAsBody");
        QTest::addColumn<QStringList>("fileSuffixes");
        QTest::newRow("text only") << ReportContentOptions::Changes{} << false << QStringList{};
        QTest::newRow("no text, a PDF")
            << ReportContentOptions::Changes{.sendMessageText = false, .sendPdfFile = true} << true
            << QStringList{u"pdf"_s};
        QTest::newRow("no text and no file: the full text still")
            << ReportContentOptions::Changes{.sendMessageText = false} << false << QStringList{};
        // The order counts: the PDF is attached before the table.
        QTest::newRow("text, PDF and table")
            << ReportContentOptions::Changes{.sendPdfFile = true, .sendTableFile = true} << false
            << QStringList{u"pdf"_s, u"csv"_s};
    }
    void ownerBodyAndFiles()
    {
        QFETCH(ReportContentOptions::Changes, content);
        QFETCH(bool, subjectAsBody);
        QFETCH(QStringList, fileSuffixes);
        useRoutes({dailyRoute(ReportRecipientId::owner, content)});
        closeShift();
        QCOMPARE(m_backend->reports.size(), 1);
        const MessagingBackend::DriverReportDraft &report = m_backend->reports.first();
        const QString subject = u"Trabbet — owner daily · Brenmoor Log"_s;
        // The body holds either the subject or the full text with its heading, so the two checks
        // expect opposite results.
        QCOMPARE(report.body.contains(subject), subjectAsBody);
        QCOMPARE(report.body.contains(u"DAILY REPORT (owner)"_s), !subjectAsBody);
        QStringList suffixes;
        for (const QString &file : report.imageUrls) {
            // The name is made of the report kind, company id, phone digits and logistics name,
            // with the blank in "Brenmoor Log" turned into an underscore.
            QVERIFY2(file.startsWith(u"owner_daily_brenmoor_31612345678_Brenmoor_Log_"_s),
                     qPrintable(file));
            suffixes.append(QFileInfo(file).suffix());
        }
        QCOMPARE(suffixes, fileSuffixes);
    }

    void aDriverRouteWithAPdfCarriesIt()
    {
        // A driver report can carry a file too; its name starts with "daily_" where the owner's
        // starts with "owner_daily_".
        useRoutes({dailyRoute(ReportRecipientId::planner, {.sendPdfFile = true})});
        closeShift();
        QCOMPARE(m_backend->reports.size(), 1);
        const QStringList files = m_backend->reports.first().imageUrls;
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().startsWith(u"daily_brenmoor_31612345678_Brenmoor_Log_0_"_s),
                 qPrintable(files.first()));
        QVERIFY(files.first().endsWith(u".pdf"_s));
    }

    // Files that cannot be written leave their reports without them; every route still goes.
    void unwritableFilesStopNoRoute()
    {
        useRoutes(
            {dailyRoute(ReportRecipientId::owner,
                        {.sendMessageText = false, .sendPdfFile = true, .sendTableFile = true}),
             dailyRoute(ReportRecipientId::planner, {.sendPdfFile = true})});
        // The test does not create this path inside the temporary folder, so the writer has
        // nowhere to put its files.
        closeShift({openedCompany}, m_folder->filePath(u"missing/folder"_s));
        // The owner route gives its two company reports and the digest, then the planner route
        // gives one: a failed file stops neither the rest of its own route nor the next.
        QCOMPARE(
            m_backend->subjects(),
            (QStringList{u"Trabbet — owner daily · Brenmoor Log"_s,
                         u"Trabbet — owner daily · Acme Log"_s, u"Trabbet — daily report · ALL"_s,
                         u"Trabbet — daily report · Brenmoor Log"_s}));
        // std::as_const keeps the loop from detaching, and so copying, the list it only reads.
        for (const MessagingBackend::DriverReportDraft &report : std::as_const(m_backend->reports))
            QVERIFY(report.imageUrls.isEmpty());
        // Without its files the owner's report carries the full text.
        QVERIFY(m_backend->reports.first().body.contains(u"DAILY REPORT (owner)"_s));
    }
};

// Supplies the application object that the event loop in QCoro::waitFor needs. The test class is
// declared in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestDailyReportService)
#include "tst_daily_report_service.moc"
