/*
 * Checks the reports of a shift close end to end, from log rows in a local database to the stored
 * messages and written files. initTestCase starts the one backend that the tests share and signs
 * the driver in. Each test then stores its companies and day rows, builds a ReportingDevice on
 * that backend and waits for the sends to finish before it queries the tables. The companies have
 * to be stored before a device sends, because the device is given no rules of its own. The tests
 * use different company ids, so their chat threads stay apart.
 */
#include "core/app/app_root.h"
#include "core/l10n/translation.h"
#include "core/models/trips/shift_report.h"
#include "core/places/gate_loader.h"
#include "core/reports/daily_report_service.h"
#include "day_log_rows.h"
#include "local_backend.h"
#include "memory_preference_store.h"
#include "report_dispatch_fixture.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The shift close's reports over the local backend, for a driver of one company who also
// worked for a linked one: the owner's reports of both days and their digest, as the rows they
// leave in `chat_messages` and `driver_reports` and the files they write.
class TestDailyReportBackend : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalBackend> m_backend;
    QString m_token;

    // The program's report services over the local backend as the token's user, on the evening
    // of the stored day; the daily reports' files go to a folder of their own.
    struct ReportingDevice
    {
        // The clock stands at 20:00 of the stored day, so the reports cover the day of the rows
        // whatever the real date is. The preferences are new for each device, so nothing carries
        // over from another one.
        ReportingDevice(LocalBackend &backend, const QString &token)
            : root(TestRoot{
                .backend = backend.rootUrl(),
                .anonKey = backend.anonKey(),
                .preferences = std::make_shared<MemoryPreferenceStore>(),
                .clock = std::make_shared<VirtualClock>(QDateTime(DayLogRows::day, QTime(20, 0))),
                .sessionToken = token}
                       .build())
            , dispatch(ReportDispatchService::Services{root->dataSender(), root->dataSender(),
                                                       root->preferences(), root->clock(),
                                                       root->messenger(),
                                                       root->translation().locale()},
                       ReportBodyLocalizer(), DayLogRows::driverPhone)
            , files(folder.path(), root->clock())
            , daily({root->dataSender(), root->dataSender(), root->clock(), places, files},
                    ReportBodyLocalizer())
        {
        }

        // Members are built in the order they are declared here: root comes first because
        // dispatch, files and daily take its services, folder has to exist before files, and
        // places and files before daily.
        const std::unique_ptr<AppRoot> root;
        ReportDispatchService dispatch;
        // The folder is deleted together with the device, so a test has to read the files while
        // its device still exists.
        const QTemporaryDir folder;
        const ReportFileWriter files;
        const GateLoader places;
        DailyReportService daily;
    };

    void storeCompany(const QString &companyId, const QString &logisticsName,
                      const QList<ReportDeliveryRoute> &routes)
    {
        const CompanyProfile profile
            = profileWithRule(companyId, {ReportEventId::dailySummary, true, routes});
        ChatConfig chat;
        chat.logisticsReportName = logisticsName;
        // One arg call fills in all four values in a single pass, so a percent sign inside the
        // JSON is not taken for a marker. The texts go between single quotes unchanged, so a name
        // passed in must hold no apostrophe.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO companies (company_id, legal_name, report_rules, chat_config) VALUES "
            u"('%1', 'Haulage %2', '%3', '%4'::jsonb)"_s.arg(
                companyId, logisticsName, profile.reportRulesJson, chat.toJsonString())));
    }
    void storeDay(const QString &companyId)
    {
        for (const QJsonObject &row : DayLogRows::yardTerminalYard(true)) {
            // An event label can hold an apostrophe, as in В'ЇЗД, which would end the SQL string
            // early, so it is doubled.
            QVERIFY(m_backend->database().exec(
                u"INSERT INTO logs (company_id, driver_phone, event_type, terminal_name, "
                u"event_time) VALUES ('%1', '%2', '%3', '%4', '%5')"_s.arg(
                    companyId, DayLogRows::driverPhone,
                    row.value(u"event_type"_s).toString().replace(u"'"_s, u"''"_s),
                    row.value(u"terminal_name"_s).toString(),
                    row.value(u"event_time"_s).toString())));
        }
    }
    // Joins one value of each daily summary in the order of the ids, so one comparison checks the
    // number, content and order of the reports. It does not filter by company: daily reports
    // stored by an earlier test would be in the result too.
    [[nodiscard]] QString column(const QString &select) const
    {
        return m_backend->database()
            .scalar(u"SELECT string_agg(%1, '|' ORDER BY id) FROM driver_reports WHERE event_id = "
                    u"'dailySummary'"_s.arg(select))
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString why;
        m_backend = LocalBackend::create(u"daily_report"_s, &why);
        QVERIFY2(m_backend, qPrintable(why));
        QVERIFY2(m_backend->start({}, &why), qPrintable(why));
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO company_links (company_id, linked_company_id) VALUES "
            u"('acme', 'rotter')"_s));
        m_token = m_backend->signInNewUser(DayLogRows::driverPhone, u"acme"_s, u"driver"_s,
                                           u"rotter"_s);
        QVERIFY(!m_token.isEmpty());
    }

    void aCloseAfterASwitchReportsBothCompaniesAndTheirDigest()
    {
        const ReportDeliveryRoute owner
            = chatRoute(ReportRecipientId::owner, ReportFrequency::endOfDay, ReportMessageLang::en);
        ReportDeliveryRoute withFiles = owner;
        withFiles.content = owner.content.copyWith(
            {.sendMessageText = false, .sendPdfFile = true, .sendTableFile = true});
        // Only acme gets a route, with both files in place of the text; rotter's rule has no
        // recipient. The report on rotter's day is still expected, in acme's thread.
        storeCompany(u"acme"_s, u"Acme Log"_s, {withFiles});
        storeCompany(u"rotter"_s, u"Rotter Log"_s, {});
        storeDay(u"acme"_s);
        storeDay(u"rotter"_s);

        ReportingDevice device(*m_backend, m_token);
        const ReportAuthor author{u"acme"_s, u"Dan"_s, DayLogRows::driverPhone};
        // The shift report goes first through the same dispatch object. The checks below select
        // the dailySummary event, so what this call stores under another event does not count.
        QCoro::waitFor(device.dispatch.sendShiftReport(author, ShiftReport{}, std::nullopt));
        // The list writes Rotter with a capital, unlike the stored id, and repeats the author's
        // own acme. One report for each company is expected all the same.
        QCoro::waitFor(
            device.daily.sendDailyIfEnabled({author, {u"Rotter"_s, u"acme"_s}}, device.dispatch));

        QCOMPARE(column(u"subject"_s),
                 u"Trabbet — owner daily · Acme Log|Trabbet — owner daily · Rotter Log|"
                 u"Trabbet — daily report · ALL"_s);
        QCOMPARE(m_backend->database()
                     .scalar(u"SELECT count(*) FROM chat_messages WHERE thread_id = 'acme:fleet' "
                             u"AND event_id = 'dailySummary' AND sender_phone = '%1'"_s.arg(
                                 DayLogRows::driverPhone))
                     .toInt(),
                 3);

        const QDir written(device.folder.path());
        QStringList names = written.entryList(QDir::Files, QDir::Name);
        // The linked company's day was read: its hop to the terminal is in its table.
        const QStringList rotterTables = written.entryList({u"*Rotter_Log*.csv"_s});
        QCOMPARE(rotterTables.size(), 1);
        QFile rotterTable(written.filePath(rotterTables.first()));
        QVERIFY(rotterTable.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(rotterTable.readAll()).contains(u"Euromax Terminal"_s));
        // Cuts the number before the extension, which changes with the clock. The phone's digits
        // stay, because they are not followed by a dot.
        for (QString &name : names)
            name.remove(QRegularExpression(u"_\\d+\\.(pdf|csv)$"_s));
        // An owner report's PDF and table have the same name once the ending is cut, so each name
        // is there twice; the digest has a single file. That makes 2 + 2 + 1 = 5.
        QCOMPARE(names,
                 (QStringList{u"daily_acme_31612345678_ALL_0"_s,
                              u"owner_daily_acme_31612345678_Acme_Log"_s,
                              u"owner_daily_acme_31612345678_Acme_Log"_s,
                              u"owner_daily_acme_31612345678_Rotter_Log"_s,
                              u"owner_daily_acme_31612345678_Rotter_Log"_s}));
        // The join unfolds each report's list of URLs into rows, so the count is the sum over the
        // three reports and has to match the five files.
        QCOMPARE(
            m_backend->database()
                .scalar(u"SELECT count(*) FROM driver_reports, "
                        u"jsonb_array_elements_text(image_urls) WHERE event_id = 'dailySummary'"_s)
                .toInt(),
            5);
    }

    // A busy company writes far more than one read's 500 rows in a day: the driver's morning,
    // under 1200 rows of other drivers' afternoon, is still in the report.
    void aBusyDayIsReadWhole()
    {
        const ReportDeliveryRoute planner = chatRoute(
            ReportRecipientId::planner, ReportFrequency::immediately, ReportMessageLang::en);
        const CompanyProfile profile
            = profileWithRule(u"busy"_s, {ReportEventId::dailySummary, true, {planner}});
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO companies (company_id, legal_name, report_rules) VALUES "
            u"('busy', 'Busy Haulage', '%1')"_s.arg(profile.reportRulesJson)));
        storeDay(u"busy"_s);
        // The 1200 rows need at least three reads of 500. They lie at 15:00, after the driver's
        // morning, and have another phone, so none of them may show up in the driver's trips.
        QVERIFY(m_backend->database().exec(
            u"INSERT INTO logs (company_id, driver_phone, event_type, terminal_name, event_time) "
            u"SELECT 'busy', '31600000000', '📥 АВТО В''ЇЗД', 'Other Yard', "
            u"'%1T15:00:00.000000' FROM generate_series(1, 1200)"_s.arg(
                DayLogRows::day.toString(Qt::ISODate))));
        // The same phone signs in again, now for busy; the device below works with this token and
        // not with m_token.
        const QString token
            = m_backend->signInNewUser(DayLogRows::driverPhone, u"busy"_s, u"driver"_s);
        QVERIFY(!token.isEmpty());

        ReportingDevice device(*m_backend, token);
        const ReportAuthor author{u"busy"_s, u"Dan"_s, DayLogRows::driverPhone};
        QCoro::waitFor(device.daily.sendDailyIfEnabled({author, {}}, device.dispatch));

        const QString body
            = m_backend->database()
                  .scalar(u"SELECT body FROM chat_messages WHERE thread_id = 'busy:fleet' AND "
                          u"event_id = 'dailySummary' ORDER BY id DESC LIMIT 1"_s)
                  .toString();
        // From 07:00 to 08:15 is 75 minutes, printed as 1h 15min; the line needs both the entry
        // and the exit to have been read.
        QVERIFY2(body.contains(u"Euromax Terminal IN 07:00 – OUT 08:15 · 1h 15min"_s),
                 qPrintable(body));
        QVERIFY2(body.contains(u"Trips: 2"_s), qPrintable(body));
    }
};

QTEST_MAIN(TestDailyReportBackend)
#include "tst_daily_report_backend.moc"
