/*
 * Runs report rules through the routing helpers, the chat service and the dispatch service, and
 * checks what reaches a recording backend, a URL launcher and a mail composer. The first tests
 * call the routing, title and chat code directly; the later ones put a rule into the backend's
 * profile, make a dispatch, wait for its coroutine and compare the recorded messages, report rows,
 * links, notices and log lines. Backend, store and messenger are rebuilt before each test and data
 * row, while the launcher, composer and temporary folders live on, so a test that changes those
 * must undo it or set it again. A rule has to be set before the contacts, because setting it
 * replaces the whole profile.
 */
#include "core/fleet_chat/fleet_chat_report_labels.h"
#include "core/fleet_chat/fleet_chat_service.h"
#include "core/l10n/locale_service.h"
#include "core/messaging/messenger_service.h"
#include "core/models/trips/shift_report.h"
#include "core/platform/notices.h"
#include "core/reports/fleet_report_sink.h"
#include "core/reports/report_dispatch_service.h"
#include "core/reports/report_routing.h"
#include "core/reports/report_test_config.h"
#include "log_capture.h"
#include "memory_clipboard.h"
#include "memory_preference_store.h"
#include "recording_mail_composer.h"
#include "recording_share_sheet.h"
#include "recording_url_launcher.h"
#include "report_dispatch_fixture.h"
#include "services/backend/data_sender.h"
#include "virtual_clock.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Both values come back in expected results: the chat thread "acme:fleet" and the photo addresses
// under "acme/31611000001/". Changing one means changing those literals too.
const QString dispatchCompany = u"acme"_s;
const QString dispatchDriver = u"31611000001"_s;

// The backend as the dispatch sees it: the company profile it is given (or a failed read), and
// every chat message, report row and photo upload it is sent. A file whose name holds "broken"
// does not upload.
class ReportBackend final : public NeutralDataSender
{
public:
    // Unset until a test assigns it. The read then still succeeds, but with no profile inside,
    // which is a different answer from the failed read.
    std::optional<CompanyProfile> profile;
    // Checked before the profile, so a test can set a rule first and make the read fail later
    // without losing the rule.
    bool profileFails = false;
    QList<ChatMessageDraft> chat;
    QList<DriverReportDraft> reports;
    // Keyed by message id alone; the target language plays no part in the answer and is seen only
    // in the lookup list.
    QHash<QString, QString> translations;
    QList<ChatMessage> thread;
    // One entry per request in the form "id:language", for example "1:uk", in the order asked.
    QStringList translationLookups;
    // Every attempted path, including those that then fail, so the list shows how often a file was
    // tried and not how often it was stored.
    QStringList uploads;

    QCoro::Task<ReadResult<std::optional<CompanyProfile>>>
    fetchCompanyProfile(QString companyId) override
    {
        Q_UNUSED(companyId);
        if (profileFails)
            co_return ReadError{ReadFailure::noAnswer, 0, {}};
        // A copy: co_return of a member would move it out.
        const std::optional<CompanyProfile> answer = profile;
        co_return answer;
    }
    // Always reports success, so these tests do not cover a chat message the backend refuses. The
    // same holds for report rows.
    QCoro::Task<bool> sendChatMessage(ChatMessageDraft draft) override
    {
        chat.append(draft);
        co_return true;
    }
    QCoro::Task<bool> submitDriverReport(DriverReportDraft report) override
    {
        reports.append(report);
        co_return true;
    }
    QCoro::Task<std::optional<QString>> uploadReportPhoto(QString companyId, QString phone,
                                                          QString filePath) override
    {
        // Recorded before the name check, so a failing file also counts as tried.
        uploads.append(filePath);
        if (filePath.contains(u"broken"_s))
            co_return std::nullopt;
        // The address is built from the file name alone; the file is not opened. A path with no
        // file behind it would therefore get an address too, and leaving such a path out is up to
        // the caller.
        co_return u"https://photos/%1/%2/%3"_s.arg(companyId, phone,
                                                   QFileInfo(filePath).fileName());
    }
    QCoro::Task<ReadResult<QList<ChatMessage>>> fetchChatMessages(QString threadId,
                                                                  int limit) override
    {
        Q_UNUSED(threadId);
        Q_UNUSED(limit);
        // Copied for the same reason as the profile: the thread must still be there for a second
        // read.
        const QList<ChatMessage> answer = thread;
        co_return answer;
    }
    QCoro::Task<ReadResult<std::optional<QString>>>
    fetchChatMessageTranslation(QString messageId, QString targetLang) override
    {
        translationLookups.append(messageId + u':' + targetLang);
        // An id without an entry gives a present but empty string, not a missing value. The caller
        // has to treat that empty text as no translation.
        co_return std::optional<QString>(translations.value(messageId));
    }
};

// A complete report whose six bodies all differ, so the text that arrives tells which detail level
// and language were picked. Tests change single fields on the returned copy.
FleetReport gateInReport(QStringList photos = {})
{
    return {.companyId = dispatchCompany,
            .driverName = u"Dan"_s,
            .driverId = dispatchDriver,
            .event = ReportEventId::gateIn,
            .text = u"Повний"_s,
            .textEn = u"Full"_s,
            .textShort = u"Короткий"_s,
            .textShortEn = u"Short"_s,
            .textMedium = u"Середній"_s,
            .textMediumEn = u"Medium"_s,
            .imageFiles = std::move(photos)};
}

} // namespace

// The report dispatch over a recording backend: which routes of a rule hold, send at once or
// send nothing, what each report says and to whom, and the held reports across a restart.
class TestReportDispatch : public QObject
{
    Q_OBJECT

    std::shared_ptr<MemoryPreferenceStore> m_preferences;
    // Recreated for every test, so recorded messages and uploads start empty and lists can be
    // compared whole.
    std::unique_ptr<ReportBackend> m_backend;
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<LocaleService> m_locale;
    // Lives through the whole run, like the other plain members here. Only its opened links are
    // cleared between tests; other settings changed on it stay until the test resets them.
    RecordingUrlLauncher m_launcher;
    RecordingShareSheet m_shareSheet;
    MemoryClipboard m_clipboard;
    RecordingMailComposer m_mail;
    Notices m_notices;
    // Shared by all tests and rows. A test that lets a folder be created here must remove it,
    // because the next row counts the folders it finds.
    QTemporaryDir m_handOver;
    std::unique_ptr<MessengerService> m_messenger;
    QTemporaryDir m_files;

    // A dispatch as a new driver screen makes it, over the test's store and backend.
    std::unique_ptr<ReportDispatchService> dispatch()
    {
        // The backend is passed twice because it fills two of the service's roles. Each call gives
        // a new service over the same store, so two calls in one test act as a program before and
        // after a restart.
        return std::make_unique<ReportDispatchService>(
            ReportDispatchService::Services{*m_backend, *m_backend, *m_preferences, *m_clock,
                                            *m_messenger, *m_locale},
            ReportBodyLocalizer(), dispatchDriver);
    }
    // Replaces the whole profile with one holding this rule. Contacts such as the owner's number
    // must be set after this call, or they are lost.
    void useRule(ReportEventId event, bool enabled, const QList<ReportDeliveryRoute> &routes)
    {
        m_backend->profile = profileWithRule(dispatchCompany, {event, enabled, routes});
    }
    // Writes a three-byte file, since the upload fake looks only at the name. Gives an empty path
    // when the file can't be written.
    [[nodiscard]] QString photo(const QString &name)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("jpg") != 3)
            return {};
        return path;
    }
    [[nodiscard]] ReportAuthor author() const
    {
        return {dispatchCompany, u"Dan"_s, dispatchDriver};
    }
    // The bodies of the chat messages, of one event when given.
    [[nodiscard]] QStringList chatBodies(const QString &eventId = {}) const
    {
        // Kept in sending order, which the tests on held reports rely on to check that the oldest
        // goes first.
        QStringList bodies;
        for (const auto &message : m_backend->chat) {
            if (eventId.isEmpty() || message.eventId == eventId)
                bodies.append(message.body);
        }
        return bodies;
    }

private Q_SLOTS:
    void init()
    {
        // The store comes first because the locale service is built on it, and the messenger comes
        // last because it takes the launcher, the composer and the notices. Qt Test calls this
        // before each data row as well as before each plain test.
        m_preferences = std::make_shared<MemoryPreferenceStore>();
        m_backend = std::make_unique<ReportBackend>();
        m_clock = std::make_unique<VirtualClock>();
        // The language given here shows up later as the reader's: translations are asked for in
        // "uk", and a sent message carries "uk" as its source language.
        m_locale = std::make_unique<LocaleService>(*m_preferences, u"uk"_s);
        // The launcher and composer are not rebuilt, so links and drafts of the previous test have
        // to be dropped or the counts below would include them.
        m_launcher.opened.clear();
        m_mail.drafts.clear();
        m_messenger = std::make_unique<MessengerService>(MessengerService::Services{
            m_launcher, m_shareSheet, m_clipboard, m_mail, m_notices, m_handOver.path()});
    }

    void heldRoutes_data()
    {
        // Qt Test pairs a table with its test by the "_data" suffix, and each QFETCH must repeat a
        // column's name and type exactly; a mismatch shows only when the test runs.
        QTest::addColumn<ReportRecipientId>("recipient");
        QTest::addColumn<ReportChannelId>("channel");
        QTest::addColumn<ReportFrequency>("frequency");
        QTest::addColumn<bool>("attachments");
        QTest::addColumn<bool>("held");
        const auto owner = ReportRecipientId::owner;
        const auto chat = ReportChannelId::internalChat;
        // A route is held only when four things meet: the internal chat, a recipient other than
        // the group, a frequency later than at once, and no attachments. The rows expecting false
        // each break one of these.
        QTest::newRow("chat at once")
            << owner << chat << ReportFrequency::immediately << false << false;
        QTest::newRow("chat at the end of the trip")
            << owner << chat << ReportFrequency::endOfTrip << false << true;
        QTest::newRow("chat at the end of the shift")
            << ReportRecipientId::planner << chat << ReportFrequency::endOfShift << false << true;
        QTest::newRow("chat at the end of the day, custom")
            << ReportRecipientId::custom << chat << ReportFrequency::endOfDay << false << true;
        // Photos lift the hold: the same kind of route without them waits for the end of the
        // shift, and with them it goes at once.
        QTest::newRow("chat at the end of the shift with photos")
            << owner << chat << ReportFrequency::endOfShift << true << false;
        // The recipient decides here, not the channel: the route uses the internal chat and still
        // isn't held.
        QTest::newRow("WhatsApp group on the chat")
            << ReportRecipientId::whatsappGroup << chat << ReportFrequency::endOfShift << false
            << false;
        QTest::newRow("WhatsApp at the end of the shift")
            << owner << ReportChannelId::whatsapp << ReportFrequency::endOfShift << false << false;
        QTest::newRow("e-mail at the end of the day")
            << owner << ReportChannelId::email << ReportFrequency::endOfDay << false << false;
    }
    void heldRoutes()
    {
        QFETCH(ReportRecipientId, recipient);
        QFETCH(ReportChannelId, channel);
        QFETCH(ReportFrequency, frequency);
        QFETCH(bool, attachments);
        QFETCH(bool, held);
        // Language and detail level stay fixed because the table makes no claim about them.
        const ReportDeliveryRoute route = ReportDeliveryRoute::create(
            recipient, channel, frequency, ReportMessageLang::uk, ReportDetailLevel::full);
        QCOMPARE(ReportRouting::isHeld(route, attachments), held);
    }

    void bodiesByDetail_data()
    {
        QTest::addColumn<ReportDetailLevel>("level");
        QTest::addColumn<bool>("withLevelBodies");
        QTest::addColumn<QString>("uk");
        QTest::addColumn<QString>("en");
        QTest::newRow("full") << ReportDetailLevel::full << true << u"Повний"_s << u"Full"_s;
        QTest::newRow("medium") << ReportDetailLevel::medium << true << u"Середній"_s
                                << u"Medium"_s;
        QTest::newRow("short") << ReportDetailLevel::brief << true << u"Короткий"_s << u"Short"_s;
        // An empty medium or short body falls back to the full one, in both languages, so a report
        // that has only full texts still says something at every level.
        QTest::newRow("medium without its body")
            << ReportDetailLevel::medium << false << u"Повний"_s << u"Full"_s;
        QTest::newRow("short without its body")
            << ReportDetailLevel::brief << false << u"Повний"_s << u"Full"_s;
    }
    void bodiesByDetail()
    {
        QFETCH(ReportDetailLevel, level);
        QFETCH(bool, withLevelBodies);
        QFETCH(QString, uk);
        QFETCH(QString, en);
        FleetReport report = gateInReport();
        // Clears the four level bodies and leaves the full pair, which is the text the fallback
        // must find.
        if (!withLevelBodies)
            report.textMedium = report.textMediumEn = report.textShort = report.textShortEn
                = QString();
        // Both languages are compared at once, so a fallback that works for one language only
        // would fail.
        QCOMPARE(ReportRouting::bodiesFor(level, report), (ReportRouting::Bodies{uk, en}));
    }

    void recipientTags_data()
    {
        QTest::addColumn<ReportRecipientId>("recipient");
        QTest::addColumn<ReportMessageLang>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("tag");
        // The tag follows the route's language, not the reader's: the same owner is named in
        // Ukrainian here and in Polish in the next row.
        QTest::newRow("owner uk") << ReportRecipientId::owner << ReportMessageLang::uk << QString()
                                  << u"👤 Власнику: "_s;
        QTest::newRow("owner pl") << ReportRecipientId::owner << ReportMessageLang::pl << QString()
                                  << u"👤 Właścicielowi: "_s;
        QTest::newRow("planner nl")
            << ReportRecipientId::planner << ReportMessageLang::nl << QString() << u"👤 Planner: "_s;
        QTest::newRow("group en") << ReportRecipientId::whatsappGroup << ReportMessageLang::en
                                  << QString() << u"👥 Group: "_s;
        // A label takes the place of the translated recipient name; the icon of the recipient
        // stays.
        QTest::newRow("group with its name")
            << ReportRecipientId::whatsappGroup << ReportMessageLang::en << u"Night shift"_s
            << u"👥 Night shift: "_s;
        // With neither a built-in name nor a label, only the icon and a space remain, without a
        // colon.
        QTest::newRow("custom without a name")
            << ReportRecipientId::custom << ReportMessageLang::nl << QString() << u"👤 "_s;
        QTest::newRow("custom with a name")
            << ReportRecipientId::custom << ReportMessageLang::uk << u"Yard"_s << u"👤 Yard: "_s;
    }
    void recipientTags()
    {
        QFETCH(ReportRecipientId, recipient);
        QFETCH(ReportMessageLang, language);
        QFETCH(QString, label);
        QFETCH(QString, tag);
        const ReportDeliveryRoute route
            = chatRoute(recipient, ReportFrequency::immediately, language)
                  .copyWith({.customLabel = label});
        QCOMPARE(ReportRouting::recipientTag(route), tag);
    }

    void chatTitles_data()
    {
        QTest::addColumn<QString>("eventId");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("title");
        // The title's language is read from the body: the same event id gives an English title for
        // an English body and a Ukrainian one for "Відбув".
        QTest::newRow("English gate out") << u"gateOut"_s << u"🚧 Gate OUT"_s << u"🚧 Gate OUT"_s;
        QTest::newRow("Ukrainian gate out") << u"gateOut"_s << u"Відбув"_s << u"🚧 Відбув"_s;
        QTest::newRow("nothing") << QString() << QString() << u"📤 Авто-звіт"_s;
        // An event id that isn't known gets the general title, still in the body's language.
        // Compare the row above, where an empty body gives the Ukrainian one.
        QTest::newRow("unknown event, English")
            << u"gateWave"_s << u"Driver: Dan"_s << u"📤 Auto-report"_s;
        // The English marker is case-sensitive: "Driver:" above makes the title English, "driver:"
        // leaves it Ukrainian.
        QTest::newRow("marker in lower case")
            << u"tripEnd"_s << u"driver: Dan"_s << u"🏁 Завершення рейсу"_s;
    }
    void chatTitles()
    {
        QFETCH(QString, eventId);
        QFETCH(QString, body);
        QFETCH(QString, title);
        QCOMPARE(FleetChatReportLabels::titleFromEventId(eventId, body), title);
    }

    // Spaces are trimmed and the company id is put in lower case before ":fleet" is added, so
    // differently typed ids lead to one thread.
    void threadOfACompany() { QCOMPARE(FleetChatService::threadId(u"  ACME "_s), u"acme:fleet"_s); }

    // The reader's language is not looked up, nor a blank body or the photo placeholder; a
    // message without a source language is, and an empty translation counts as none.
    void translationsAreLookedUpOnlyWhereNeeded()
    {
        const auto message = [](const QString &id, const QString &body, const QString &language) {
            ChatMessage m;
            m.id = id;
            m.body = body;
            m.sourceLang = language;
            return m;
        };
        m_backend->thread
            = {message(u"1"_s, u"Hallo"_s, u"nl"_s), message(u"2"_s, u"Привіт"_s, u"uk"_s),
               message(u"3"_s, u"  "_s, u"nl"_s), message(u"4"_s, u"📷 Фото"_s, QString()),
               message(u"5"_s, u"Hi"_s, QString())};
        // Message 5 gets an explicit empty translation; message 1 is the only one with a usable
        // one.
        m_backend->translations = {{u"1"_s, u"Привіт!"_s}, {u"5"_s, QString()}};
        FleetChatService chat({*m_backend, *m_locale});
        const ReadResult<QList<ChatMessage>> reading
            = QCoro::waitFor(chat.fetchMessages(dispatchCompany));
        QVERIFY(reading.ok());
        const QList<ChatMessage> &read = *reading;
        // The exact list proves two things: messages 1 and 5 were each asked for once in thread
        // order, and 2, 3 and 4 were not asked for.
        QCOMPARE(m_backend->translationLookups, (QStringList{u"1:uk"_s, u"5:uk"_s}));
        // Skipping a lookup doesn't drop the message; all five come back.
        QCOMPARE(read.size(), 5);
        QCOMPARE(read.at(0).visibleBody(), u"Привіт!"_s);
        // The empty translation must not hide the text, so the original body is shown.
        QCOMPARE(read.at(4).visibleBody(), u"Hi"_s);
    }

    void sendTextKeepsTheUploadedPhotos()
    {
        FleetChatService chat({*m_backend, *m_locale});
        const QStringList none;
        // Spaces alone count as no text, and without photos there is nothing to send.
        QVERIFY(!QCoro::waitFor(
            chat.sendText(u"  "_s, dispatchCompany, none, u"Dan"_s, dispatchDriver, u"driver"_s)));
        const QStringList brokenOnly{photo(u"broken.jpg"_s)};
        // The photo is present on disk but its upload fails. With a blank text the message would
        // be empty, so it is refused as well.
        QVERIFY(!QCoro::waitFor(chat.sendText(u" "_s, dispatchCompany, brokenOnly, u"Dan"_s,
                                              dispatchDriver, u"driver"_s)));
        QVERIFY(m_backend->chat.isEmpty());

        // The second file was not created. The backend fake would still give it an address, so its
        // absence from the result below shows that the chat service left it out before the upload.
        const QStringList photos{photo(u"gate.jpg"_s), m_files.filePath(u"gone.jpg"_s)};
        QVERIFY(QCoro::waitFor(chat.sendText(u"  Gate 4  "_s, dispatchCompany, photos, u"Dan"_s,
                                             dispatchDriver, QString())));
        QCOMPARE(m_backend->chat.size(), 1);
        const auto &sent = m_backend->chat.first();
        // The spaces around the text are trimmed before sending.
        QCOMPARE(sent.body, u"Gate 4"_s);
        // One stored photo is enough to make the type "photo", even though the message also has
        // text.
        QCOMPARE(sent.messageType, u"photo"_s);
        // The call passed an empty role; it is filled in as "driver".
        QCOMPARE(sent.senderRole, u"driver"_s);
        QCOMPARE(sent.threadId, u"acme:fleet"_s);
        QCOMPARE(sent.sourceLang, u"uk"_s);
        QCOMPARE(sent.imageUrls, (QStringList{u"https://photos/acme/31611000001/gate.jpg"_s}));
    }

    // Where a report of one rule goes: (chat messages = report rows, held).
    void ruleDispatch_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QList<ReportDeliveryRoute>>("routes");
        QTest::addColumn<bool>("withPhoto");
        QTest::addColumn<int>("sent");
        QTest::addColumn<int>("held");
        const auto now = ReportFrequency::immediately;
        const auto shiftEnd = ReportFrequency::endOfShift;
        QTest::newRow("disabled rule")
            << false << QList{chatRoute(ReportRecipientId::planner, now)} << false << 0 << 0;
        // A photo gets past a disabled rule: both routes send. It also lifts the hold on the
        // owner's route, so two go out and none waits, where the row above without a photo sends
        // nothing.
        QTest::newRow("disabled rule with a photo")
            << false
            << QList{chatRoute(ReportRecipientId::planner, now),
                     chatRoute(ReportRecipientId::owner, shiftEnd)}
            << true << 2 << 0;
        // The planner's route goes now and the owner's waits for the end of the shift: one sent,
        // one held.
        QTest::newRow("at once and at the end of the shift")
            << true
            << QList{chatRoute(ReportRecipientId::planner, now),
                     chatRoute(ReportRecipientId::owner, shiftEnd)}
            << false << 1 << 1;
        // The group route is marked for the end of the shift but goes at once, as group recipients
        // are not held.
        QTest::newRow("group at the end of the shift")
            << true << QList{chatRoute(ReportRecipientId::whatsappGroup, shiftEnd)} << false << 1
            << 0;
    }
    void ruleDispatch()
    {
        QFETCH(bool, enabled);
        QFETCH(QList<ReportDeliveryRoute>, routes);
        QFETCH(bool, withPhoto);
        QFETCH(int, sent);
        QFETCH(int, held);
        useRule(ReportEventId::gateIn, enabled, routes);
        auto service = dispatch();
        const QStringList photos = withPhoto ? QStringList{photo(u"seal.jpg"_s)} : QStringList();
        QCoro::waitFor(service->notify(gateInReport(photos)));
        QCOMPARE(m_backend->chat.size(), sent);
        // Each chat message has its report row, so one expected number serves both lists.
        QCOMPARE(m_backend->reports.size(), sent);
        QCOMPARE(service->heldReports().items().size(), held);
        // Checks nothing when no message was sent; the counts above cover those rows.
        for (const auto &message : m_backend->chat) {
            QCOMPARE(message.messageType, u"auto_report"_s);
            QCOMPARE(message.eventId, u"gateIn"_s);
            QCOMPARE(message.imageUrls.size(), withPhoto ? 1 : 0);
        }
    }

    // A report's files are stored once: the chat message and the report row carry the same
    // addresses, and a file that did not upload is said in the row.
    void eachFileIsStoredOnce_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<bool>("warned");
        const QString stored = u"https://photos/acme/31611000001/"_s;
        // Both addresses are expected in the order of the files, so an upload that changes the
        // order would show.
        QTest::newRow("a PDF and a CSV")
            << QStringList{u"day.pdf"_s, u"day.csv"_s}
            << QStringList{stored + u"day.pdf"_s, stored + u"day.csv"_s} << false;
        // The name holds "broken", so no address comes back. The report still goes out, with an
        // empty list and the warning.
        QTest::newRow("none uploads") << QStringList{u"broken.pdf"_s} << QStringList{} << true;
    }
    void eachFileIsStoredOnce()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, addresses);
        QFETCH(bool, warned);
        useRule(ReportEventId::gateIn, true,
                {chatRoute(ReportRecipientId::planner, ReportFrequency::immediately)});
        QStringList paths;
        for (const QString &file : files)
            paths << photo(file);
        auto service = dispatch();
        QCoro::waitFor(service->notify(gateInReport(paths)));
        // Equal lists mean one upload per file, although the chat message and the row both use the
        // result. A second upload for the row would double the list.
        QCOMPARE(m_backend->uploads, paths);
        QCOMPARE(m_backend->chat.size(), 1);
        QCOMPARE(m_backend->reports.size(), 1);
        QCOMPARE(m_backend->chat.first().imageUrls, addresses);
        QCOMPARE(m_backend->reports.first().imageUrls, addresses);
        // Compared with the flag instead of just verified, so the row with stored files also
        // proves that no warning appears.
        QCOMPARE(m_backend->reports.first().body.contains(
                     u"⚠️ Фото не завантажено"_s),
                 warned);
    }

    void defaultRulesSendNothingForAGateIn()
    {
        // Only the company id is filled in, so the gate-in rule comes from the defaults.
        CompanyProfile profile;
        profile.companyId = dispatchCompany;
        m_backend->profile = profile;
        auto service = dispatch();
        QCoro::waitFor(service->notify(gateInReport()));
        QVERIFY(m_backend->chat.isEmpty());
        QVERIFY(m_backend->reports.isEmpty());
        // Without this check a report put aside for later would look the same as one not sent at
        // all.
        QVERIFY(service->heldReports().items().isEmpty());
    }

    // Held reports go with the shift report, oldest first; the trip report releases only
    // those of the end of the trip.
    void heldReportsGoWithTheirFlush()
    {
        // Two reports over two routes make four held items. The end of the trip releases the
        // planner's two, the shift report the owner's two.
        useRule(ReportEventId::gateIn, true,
                {chatRoute(ReportRecipientId::owner, ReportFrequency::endOfShift),
                 chatRoute(ReportRecipientId::planner, ReportFrequency::endOfTrip)});
        auto service = dispatch();
        FleetReport first = gateInReport();
        // Different texts make the order of the two reports visible in the bodies below.
        first.text = u"перший"_s;
        FleetReport second = gateInReport();
        second.text = u"другий"_s;
        QCoro::waitFor(service->notify(first));
        QCoro::waitFor(service->notify(second));
        QVERIFY(m_backend->chat.isEmpty());

        QCoro::waitFor(service->flush(ReportFrequency::endOfTrip, author()));
        QCOMPARE(chatBodies(), (QStringList{u"👤 Планеру: перший"_s, u"👤 Планеру: другий"_s}));
        // Dropped so that the next comparison sees only what the shift report releases.
        m_backend->chat.clear();
        QCoro::waitFor(service->sendShiftReport(author(), ShiftReport{}, std::nullopt));
        // Filtered by event, because the shift report itself is in the chat by now too.
        QCOMPARE(chatBodies(u"gateIn"_s),
                 (QStringList{u"👤 Власнику: перший"_s, u"👤 Власнику: другий"_s}));
        // The shift report itself, held for the end of the day by the default rule, went too.
        QCOMPARE(chatBodies(u"shiftEnd"_s).size(), 1);
        QVERIFY(service->heldReports().items().isEmpty());
    }

    // A report held for the end of the shift is kept in the store: the screen opened after a
    // restart sends it with its shift report.
    void heldReportsSurviveARestart()
    {
        useRule(ReportEventId::gateIn, true,
                {chatRoute(ReportRecipientId::owner, ReportFrequency::endOfShift)});
        // The service is a temporary that lives until this statement ends, which is after the
        // wait. When the next one is made it is gone, and only the store can have kept the report.
        QCoro::waitFor(dispatch()->notify(gateInReport()));
        QVERIFY(m_backend->chat.isEmpty());

        auto restarted = dispatch();
        // Checked before any other call: the new service already knows the held report.
        QCOMPARE(restarted->heldReports().items().size(), 1);
        QCoro::waitFor(restarted->sendShiftReport(author(), ShiftReport{}, std::nullopt));
        QCOMPARE(chatBodies(u"gateIn"_s), (QStringList{u"👤 Власнику: Повний"_s}));
        QVERIFY(restarted->heldReports().items().isEmpty());
    }

    // Without the company's profile nothing goes: a notify is dropped, held reports stay.
    void noProfileSendsNothing()
    {
        useRule(ReportEventId::gateIn, true,
                {chatRoute(ReportRecipientId::owner, ReportFrequency::endOfShift)});
        auto service = dispatch();
        // With the profile still readable, this one is held and gives the flush below something to
        // leave alone.
        QCoro::waitFor(service->notify(gateInReport()));
        m_backend->profileFails = true;
        LogCapture log;
        QCoro::waitFor(service->notify(gateInReport()));
        // Releasing needs the profile as well. When the read fails, the held report has to remain
        // for a later try and not be lost.
        QCoro::waitFor(service->flush(ReportFrequency::endOfShift, author()));
        QVERIFY(m_backend->chat.isEmpty());
        // Still one: the first report stayed, and the second was neither sent nor put aside.
        QCOMPARE(service->heldReports().items().size(), 1);
        QVERIFY(log.lines().contains(u"[Report] no profile — ReportEventId.gateIn skipped"_s));
    }

    // The daily report of the default daily rule (owner, chat, end of day) goes at once: the
    // shift close that asks for it has already released what was held.
    void dailyReportGoesAtOnce()
    {
        // Uses the default rule itself, so the test follows the defaults if their routes change.
        m_backend->profile = profileWithRule(
            dispatchCompany, ReportRulesConfig::defaults().ruleFor(ReportEventId::dailySummary));
        auto service = dispatch();
        const ReportDeliveryRoute route
            = ReportRulesConfig::defaultRoutes(ReportEventId::dailySummary).first();
        // Secures the premise. A chat route of this frequency without files is one that a normal
        // notify would hold, so sending at once means something only while this is true.
        QCOMPARE(route.frequency, ReportFrequency::endOfDay);
        // Both bodies are handed over and the route picks one; "Owner: Daily" below shows that the
        // default route is in English. The third text doesn't appear in the chat body.
        QCoro::waitFor(service->notifyOneRoute(author(), {}, route, u"Trabbet — daily report · "_s,
                                               u"Денний"_s, u"Daily"_s));
        QCOMPARE(chatBodies(), (QStringList{u"👤 Owner: Daily"_s}));
        QCOMPARE(m_backend->reports.size(), 1);
        QCOMPARE(m_backend->reports.first().eventId, u"dailySummary"_s);
        QVERIFY(service->heldReports().items().isEmpty());
    }

    // An English route of an event without an English body carries the English stand-in.
    void englishRouteWithoutEnglishBody()
    {
        useRule(ReportEventId::gateIn, true,
                {chatRoute(ReportRecipientId::owner, ReportFrequency::immediately,
                           ReportMessageLang::en)});
        FleetReport report = gateInReport();
        report.textEn.clear();
        QCoro::waitFor(dispatch()->notify(report));
        QCOMPARE(m_backend->chat.size(), 1);
        const QStringList lines = m_backend->chat.first().body.split(u'\n');
        QCOMPARE(lines.at(0), u"👤 Owner: 📦 Trabbet"_s);
        QCOMPARE(lines.at(2), u"Event: 🚧 Gate IN"_s);
        // The report names no location, so a dash is shown in place of an empty value.
        QCOMPARE(lines.at(3), u"Location: —"_s);
    }

    void reportRowSaysWhenNoPhotoUploaded()
    {
        useRule(ReportEventId::gateIn, true,
                {chatRoute(ReportRecipientId::planner, ReportFrequency::immediately)});
        QCoro::waitFor(dispatch()->notify(gateInReport({photo(u"broken.jpg"_s)})));
        QCOMPARE(m_backend->reports.size(), 1);
        // The whole body is compared: tag, text, a blank line, then the warning. The row is
        // written even though no photo was stored.
        QCOMPARE(
            m_backend->reports.first().body,
            u"👤 Планеру: Повний\n\n⚠️ Фото не завантажено (storage report-photos)"_s);
        QVERIFY(m_backend->reports.first().imageUrls.isEmpty());
    }

    // Outside routes open a link to the company's contact of the recipient; without one
    // nothing opens.
    void outsideRoutesGoToTheCompanysContacts_data()
    {
        QTest::addColumn<ReportRecipientId>("recipient");
        QTest::addColumn<ReportChannelId>("channel");
        QTest::addColumn<QString>("link");
        // Only the digits go into the link: "+31 6 5550 0001" becomes 31655500001.
        QTest::newRow("owner on WhatsApp") << ReportRecipientId::owner << ReportChannelId::whatsapp
                                           << u"whatsapp://send?phone=31655500001"_s;
        // The address is stored with spaces around it, and the link must hold it trimmed.
        QTest::newRow("planner by e-mail")
            << ReportRecipientId::planner << ReportChannelId::email << u"mailto:plan@acme.nl"_s;
        // The test sets only the owner's number and the planner's e-mail, so this row and the next
        // ask for a contact the company doesn't have.
        QTest::newRow("owner by e-mail, no address")
            << ReportRecipientId::owner << ReportChannelId::email << QString();
        QTest::newRow("planner on WhatsApp, no number")
            << ReportRecipientId::planner << ReportChannelId::whatsapp << QString();
    }
    void outsideRoutesGoToTheCompanysContacts()
    {
        QFETCH(ReportRecipientId, recipient);
        QFETCH(ReportChannelId, channel);
        QFETCH(QString, link);
        // Marked for the end of the shift on purpose: outside channels are not held, so the link
        // must open during this one notify.
        useRule(ReportEventId::gateIn, true,
                {ReportDeliveryRoute::create(recipient, channel, ReportFrequency::endOfShift,
                                             ReportMessageLang::uk, ReportDetailLevel::full)});
        m_backend->profile->ownerWhatsApp = u"+31 6 5550 0001"_s;
        m_backend->profile->plannerEmail = u" plan@acme.nl "_s;
        QCoro::waitFor(dispatch()->notify(gateInReport()));
        QCOMPARE(m_launcher.opened.size(), link.isEmpty() ? 0 : 1);
        // Only the start is compared, which leaves the message text in the rest of the link free
        // to change.
        if (!link.isEmpty())
            QVERIFY2(m_launcher.opened.first().toString().startsWith(link),
                     qPrintable(m_launcher.opened.first().toString()));
        // A route without a contact doesn't fall back to the internal chat.
        QVERIFY(m_backend->chat.isEmpty());
    }

    // In test mode a group route goes to the test number, or nowhere without one.
    void testModeRedirectsGroupRoutes_data()
    {
        QTest::addColumn<QString>("testNumber");
        QTest::addColumn<int>("opened");
        QTest::newRow("without a test number") << QString() << 0;
        QTest::newRow("with a test number") << u"+31 6 9999 0000"_s << 1;
    }
    void testModeRedirectsGroupRoutes()
    {
        QFETCH(QString, testNumber);
        QFETCH(int, opened);
        // Saved to the store before the dispatch is made, as the test settings are read from
        // there.
        QVERIFY(
            ReportTestConfig::save(*m_preferences, dispatchCompany, true, QString(), testNumber));
        // The route has a group link of its own. Without a test number nothing may open, so this
        // link must not serve as a way out in test mode.
        useRule(ReportEventId::gateIn, true,
                {ReportDeliveryRoute::create(
                     ReportRecipientId::whatsappGroup, ReportChannelId::whatsapp,
                     ReportFrequency::immediately, ReportMessageLang::uk, ReportDetailLevel::full)
                     .copyWith({.whatsappGroupLink = u"https://chat.whatsapp.com/x"_s})});
        QCoro::waitFor(dispatch()->notify(gateInReport()));
        QCOMPARE(m_launcher.opened.size(), opened);
        // The number appears without plus sign and spaces, as in the normal WhatsApp links.
        if (opened)
            QVERIFY(m_launcher.opened.first().toString().contains(u"31699990000"_s));
        QVERIFY(m_backend->chat.isEmpty());
    }

    // Files reach an outside route wherever the desktop can carry them: the mail client takes
    // them attached; a WhatsApp number cannot, so they wait in a folder of their own, which
    // opens, with one line naming them. The log says ok only for what a program took.
    void filesOfOutsideRoutes_data()
    {
        QTest::addColumn<ReportChannelId>("channel");
        QTest::addColumn<bool>("mailClient");
        QTest::addColumn<int>("drafts");
        QTest::addColumn<bool>("handedOver");
        QTest::addColumn<QString>("logLine");
        QTest::newRow("e-mail through the mail client")
            << ReportChannelId::email << true << 1 << false << u"[Report] email ok=true → "_s;
        // The draft is recorded even though no client takes it, so this row expects one draft and
        // a hand-over folder as well.
        QTest::newRow("e-mail without a mail client")
            << ReportChannelId::email << false << 1 << true
            << u"[Report] email ok=false (handed over by hand) → "_s;
        // The log says ok because the WhatsApp link itself was taken; the files still go by way of
        // the folder.
        QTest::newRow("a WhatsApp number")
            << ReportChannelId::whatsapp << true << 0 << true << u"[Report] WA ok=true → "_s;
    }
    void filesOfOutsideRoutes()
    {
        QFETCH(ReportChannelId, channel);
        QFETCH(bool, mailClient);
        QFETCH(int, drafts);
        QFETCH(bool, handedOver);
        QFETCH(QString, logLine);
        // Set for every row, because the composer keeps its value from the row before.
        m_mail.clientInstalled = mailClient;
        // The rule has no routes; the route is passed straight to the call below. The line is
        // needed for the profile that the contacts are then written into.
        useRule(ReportEventId::dailySummary, true, {});
        m_backend->profile->ownerWhatsApp = u"31655500001"_s;
        m_backend->profile->ownerEmail = u"owner@acme.nl"_s;
        const QStringList files{photo(u"daily_acme_31611_1773129600000.pdf"_s),
                                photo(u"daily_acme_31611_1773129600000.csv"_s)};
        const ReportDeliveryRoute route = ReportDeliveryRoute::create(
            ReportRecipientId::owner, channel, ReportFrequency::immediately, ReportMessageLang::en,
            ReportDetailLevel::full);
        QSignalSpy notices(&m_notices, &Notices::posted);
        LogCapture log;

        QCoro::waitFor(dispatch()->notifyOneRoute(
            author(), files, route, u"Trabbet — daily report · Acme"_s, u"Звіт"_s, u"Report"_s));

        const QStringList &lines = log.lines();
        // Only the start of the line is compared, since the description of the route follows the
        // arrow.
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&logLine](const QString &line) { return line.startsWith(logLine); }),
                 qPrintable(lines.join(u'\n')));
        QCOMPARE(m_mail.drafts.size(), drafts);
        if (drafts) {
            QCOMPARE(m_mail.drafts.first().to, u"owner@acme.nl"_s);
            QCOMPARE(m_mail.drafts.first().subject, u"Trabbet — daily report · Acme"_s);
            // The draft carries the original paths, in the order given, also when no mail client
            // is there to take them.
            QCOMPARE(m_mail.drafts.first().attachments, files);
        }
        const QDir handOver(m_handOver.path());
        const QStringList folders = handOver.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(folders.size(), handedOver ? 1 : 0);
        // With the files taken by the mail client there is no folder to look into.
        if (!handedOver)
            return;
        const QDir folder(handOver.filePath(folders.first()));
        // The directory lists by name, so the CSV comes before the PDF although the files were
        // passed the other way round.
        QCOMPARE(folder.entryList(QDir::Files),
                 (QStringList{u"daily_acme_31611_1773129600000.csv"_s,
                              u"daily_acme_31611_1773129600000.pdf"_s}));
        QVERIFY(m_launcher.opened.contains(QUrl::fromLocalFile(folder.absolutePath())));
        // Two files, but a single notice for both.
        QCOMPARE(notices.size(), 1);
        const QString line = notices.first().first().toString();
        QVERIFY2(line.contains(u"daily_acme_31611_1773129600000.pdf"_s), qPrintable(line));
        // The posted signal carries the text as its first argument and the tone as its third.
        QCOMPARE(notices.first().at(2).value<NoticeTone>(), NoticeTone::warning);
        // The parent folder outlives this row, and the next row again expects exactly one folder
        // in it.
        QDir(handOver.filePath(folders.first())).removeRecursively();
    }

    // On a desktop without the WhatsApp program the report opens as a web page in the browser:
    // that is not a message handed over, and the driver is told where to send it.
    void aWhatsAppWebPageIsNoHandover()
    {
        m_launcher.unavailableSchemes = {u"whatsapp"_s};
        useRule(ReportEventId::gateIn, true,
                {ReportDeliveryRoute::create(ReportRecipientId::owner, ReportChannelId::whatsapp,
                                             ReportFrequency::immediately, ReportMessageLang::uk,
                                             ReportDetailLevel::full)});
        m_backend->profile->ownerWhatsApp = u"31655500001"_s;
        QSignalSpy notices(&m_notices, &Notices::posted);
        LogCapture log;
        QCoro::waitFor(dispatch()->notify(gateInReport()));
        // The launcher outlives this test, so the scheme is made available again. This comes
        // before the checks because a failing one leaves the function at once.
        m_launcher.unavailableSchemes.clear();
        // The refused "whatsapp:" link is recorded too, so the web page is the second entry.
        QCOMPARE(m_launcher.opened.size(), 2);
        QVERIFY(m_launcher.opened.at(1).toString().startsWith(u"https://wa.me/31655500001"_s));
        // The text after the arrow names the route: recipient, channel, frequency, detail level,
        // and "text" for a report without files.
        QVERIFY2(log.lines().contains(
                     u"[Report] WA ok=false (web page opened) → Власник · 📱 WhatsApp · Відразу · "
                     "Повний · text"_s),
                 qPrintable(log.lines().join(u'\n')));
        QCOMPARE(notices.size(), 1);
        // The notice shows the number with a plus sign, although the profile stores it without
        // one.
        QVERIFY(notices.first().first().toString().contains(u"+31655500001"_s));
    }

    // A report whose company settings could not be read is not sent, and the driver hears so.
    void aFailedProfileReadIsTold()
    {
        useRule(ReportEventId::gateIn, true,
                {chatRoute(ReportRecipientId::owner, ReportFrequency::immediately)});
        // Set after the rule, which would send at once, so the failed read is the only thing that
        // stops this report.
        m_backend->profileFails = true;
        QSignalSpy notices(&m_notices, &Notices::posted);
        QCoro::waitFor(dispatch()->notify(gateInReport()));
        QVERIFY(m_backend->chat.isEmpty());
        QCOMPARE(notices.size(), 1);
        // The notice names the event by its Ukrainian title and not by its id, so the driver can
        // tell which report is missing.
        QCOMPARE(
            notices.first().first().toString(),
            u"⚠️ Звіт «Прибув» не надіслано: не вдалося прочитати налаштування компанії"_s);
        QCOMPARE(notices.first().at(2).value<NoticeTone>(), NoticeTone::failure);
    }
};

// Starts the tests with a core application and no GUI. The include below brings in the meta-object
// code of the class above, which is needed because a Q_OBJECT class defined in a source file has
// no header from which it would be built.
QTEST_GUILESS_MAIN(TestReportDispatch)
#include "tst_report_dispatch.moc"
