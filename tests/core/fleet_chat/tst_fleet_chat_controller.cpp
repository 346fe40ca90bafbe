/*
 * Runs the fleet chat controller against an in-memory backend, a virtual clock and a launcher that
 * records what it is asked to open. A test first prepares the backend, then lets chatOf() build
 * and start the controller, and waits with QTRY macros, because results arrive through the event
 * loop. After that it acts on the controller and checks both its state and what reached the fakes.
 * The two bubble tests at the end need no controller: they turn a message straight into what a
 * chat bubble shows.
 */
#include "core/auth/auth_session.h"
#include "core/fleet_chat/chat_photo_link.h"
#include "core/fleet_chat/fleet_chat_bubble.h"
#include "core/fleet_chat/fleet_chat_controller.h"
#include "core/l10n/locale_service.h"
#include "memory_chat_sender.h"
#include "memory_preference_store.h"
#include "recording_url_launcher.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Test data columns carry the kind through Qt's meta-type system. The macro specializes a
// template, so it stands at global scope and ahead of the first use of the type there.
Q_DECLARE_METATYPE(FleetChatBubble::Kind)

namespace {

// The title test expects this id in capitals as the thread name, so changing it here changes that
// expectation too.
const QString company = u"acme"_s;
const QString driverPhone = u"31611000001"_s;
// Digits only. The "listed with a plus" row writes this same number as "+31 622 000 002", so the
// two must be changed together.
const QString plannerPhone = u"31622000002"_s;

// Roles travel as one string: driver and planner together become "driver; planner", which
// fromUserMap() has to take apart again.
AuthSession sessionOf(const QString &phone, const QStringList &roles)
{
    return AuthSession::fromUserMap(company, phone,
                                    {{u"name"_s, u"Dan"_s}, {u"roles"_s, roles.join(u"; "_s)}});
}

// The thread label keeps its default. An empty planner list does not shut planners out; it leaves
// posting open to them.
ChatConfig configOf(bool groupEnabled, const QStringList &plannerPhones)
{
    ChatConfig config;
    config.groupEnabled = groupEnabled;
    config.plannerPhones = plannerPhones;
    return config;
}

// The time is fixed at 06:05 UTC on a winter day, and the bubble headers below depend on it. The
// sender's name is the same for each phone, so a bubble can tell own messages from others only by
// the phone.
ChatMessage messageOf(const QString &phone, const QString &role, const QString &type,
                      const QString &body)
{
    return ChatMessage{.id = u"m"_s,
                       .createdAt = QDateTime(QDate(2026, 1, 5), QTime(6, 5), QTimeZone::utc()),
                       .companyId = company,
                       .threadId = u"acme:fleet"_s,
                       .senderPhone = phone,
                       .senderName = u"Olga"_s,
                       .senderRole = role,
                       .messageType = type,
                       .body = body};
}

} // namespace

class TestFleetChatController : public QObject
{
    Q_OBJECT

    std::unique_ptr<MemoryChatSender> m_backend;
    std::unique_ptr<MemoryPreferenceStore> m_preferences;
    std::unique_ptr<LocaleService> m_locale;
    std::unique_ptr<VirtualClock> m_clock;
    std::unique_ptr<RecordingUrlLauncher> m_links;
    // One folder serves the whole run and init() does not renew it, so a file written by one test
    // or data row is still there for the next.
    QTemporaryDir m_files;

    // Starts the controller at once, so a profile, a stored thread or a failure flag meant for the
    // first read must be set on the backend before this call. The fakes stay shared: a test can
    // still change them while the chat runs. The storage address given here is the one openFile()
    // measures links against.
    std::unique_ptr<FleetChatController> chatOf(const AuthSession &session, bool planning = false)
    {
        auto chat = std::make_unique<FleetChatController>(
            session, planning,
            FleetChatController::Services{{*m_backend, *m_locale},
                                          *m_backend,
                                          *m_clock,
                                          *m_links,
                                          QUrl(u"https://storage.test"_s),
                                          m_files.filePath(u"opened"_s)});
        chat->start();
        return chat;
    }

    // The config reaches the controller as JSON inside the company profile, so the tests also
    // cover writing and parsing it. Call it before chatOf(), which starts reading.
    void useConfig(const ChatConfig &config)
    {
        CompanyProfile profile;
        profile.companyId = company;
        profile.chatConfigJson = config.toJsonString();
        m_backend->profile = profile;
    }

    // Writes the four bytes "jpeg" whatever the extension; the file-opening test compares the
    // saved copy with exactly these bytes. A failure aborts through qFatal because QVERIFY returns
    // without a value and cannot be used in a function that returns one.
    QString photoFile(const QString &name)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a photo");
        file.write("jpeg");
        return path;
    }

    // Posts and waits for the answer; false when nothing was posted or no answer came.
    static bool posted(FleetChatController &chat, const QString &text)
    {
        // The spy must exist before send(), or an answer given inside that call would be missed.
        QSignalSpy done(&chat, &FleetChatController::posted);
        chat.send(text);
        if (done.isEmpty() && !chat.sending())
            return false;
        // Waits only if the signal has not come yet, and reads its argument only once it has; a
        // timeout therefore gives false instead of reading an empty list.
        return (!done.isEmpty() || done.wait(5000)) && done.first().first().toBool();
    }

private Q_SLOTS:
    // QTest calls this before each test and each data row, so the thread, the uploads and the
    // counters start afresh. The Ukrainian locale is what the expected labels further down rely
    // on.
    void init()
    {
        m_backend = std::make_unique<MemoryChatSender>();
        m_preferences = std::make_unique<MemoryPreferenceStore>();
        m_locale = std::make_unique<LocaleService>(*m_preferences, u"uk"_s);
        m_clock = std::make_unique<VirtualClock>();
        m_links = std::make_unique<RecordingUrlLauncher>();
    }

    void whoMayPost_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QStringList>("roles");
        QTest::addColumn<ChatConfig>("config");
        QTest::addColumn<bool>("mayPost");
        QTest::newRow("driver, default")
            << driverPhone << QStringList{u"driver"_s} << ChatConfig{} << true;
        QTest::newRow("driver, group off")
            << driverPhone << QStringList{u"driver"_s} << configOf(false, {}) << false;
        QTest::newRow("planner, empty list")
            << plannerPhone << QStringList{u"planner"_s} << configOf(true, {}) << true;
        // The listed number differs from the session's phone by the plus and the spaces, so the
        // match has to disregard them.
        QTest::newRow("planner, listed with a plus")
            << plannerPhone << QStringList{u"planner"_s} << configOf(true, {u"+31 622 000 002"_s})
            << true;
        QTest::newRow("planner, not listed")
            << plannerPhone << QStringList{u"planner"_s} << configOf(true, {u"31699"_s}) << false;
        // The group is on, so the driver rule alone would allow this post. The refusal shows that
        // the planner list decides for someone who holds both roles.
        QTest::newRow("driver and planner, not listed: the planner rule")
            << plannerPhone << QStringList{u"driver"_s, u"planner"_s}
            << configOf(true, {u"31699"_s}) << false;
    }
    void whoMayPost()
    {
        QFETCH(QString, phone);
        QFETCH(QStringList, roles);
        QFETCH(ChatConfig, config);
        QFETCH(bool, mayPost);
        useConfig(config);
        const auto chat = chatOf(sessionOf(phone, roles));
        QTRY_VERIFY(!chat->loading());
        // Confirms that the right is judged by the config under test and not by defaults that
        // might give the same answer.
        QCOMPARE(chat->config(), config);
        QCOMPARE(chat->canPost(), mayPost);
        QCOMPARE(posted(*chat, u"hello"_s), mayPost);
        // The backend's own thread is counted as well, so a refused post is known not to have got
        // through.
        QCOMPARE(m_backend->thread.size(), mayPost ? 1 : 0);
    }

    void aNoticeRefusesAPostWithoutTheRight()
    {
        useConfig(configOf(false, {}));
        const auto chat = chatOf(sessionOf(driverPhone, {u"driver"_s}));
        QTRY_VERIFY(!chat->canPost() && !chat->loading());
        QSignalSpy notices(chat.get(), &FleetChatController::notice);
        chat->send(u"hi"_s);
        // Compared without waiting: the refusal has to be told inside send() itself.
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().value<FleetChatController::Notice>(),
                 FleetChatController::Notice::notAllowed);
    }

    void aTextAndAPhotoArePosted()
    {
        const auto chat = chatOf(sessionOf(driverPhone, {u"driver"_s}));
        QTRY_VERIFY(!chat->loading());
        QVERIFY(posted(*chat, u"  at the gate  "_s));
        chat->addPhoto(photoFile(u"seal.jpg"_s));
        // An empty text is enough here because a photo is waiting; the message then gets the
        // default photo label as its body.
        QVERIFY(posted(*chat, QString()));
        QVERIFY(chat->pendingPhotos().isEmpty());
        QTRY_COMPARE(chat->messages().size(), 2);
        const ChatMessage text = chat->messages().at(0);
        QCOMPARE(text.messageType, u"text"_s);
        QCOMPARE(text.body, u"at the gate"_s);
        QCOMPARE(text.senderRole, u"driver"_s);
        const ChatMessage photo = chat->messages().at(1);
        QCOMPARE(photo.messageType, u"photo"_s);
        QCOMPARE(photo.body, u"📷 Фото"_s);
        QCOMPARE(photo.imageUrls.size(), 1);
        QVERIFY(photo.imageUrls.first().endsWith(u"/seal.jpg"_s));
    }

    void nothingToSendSendsNothing()
    {
        const auto chat = chatOf(sessionOf(driverPhone, {u"driver"_s}));
        QTRY_VERIFY(!chat->loading());
        QSignalSpy done(chat.get(), &FleetChatController::posted);
        // Spaces are trimmed away and no photo is pending, so the post ends before it begins: no
        // sending state and no posted signal.
        chat->send(u"   "_s);
        QVERIFY(!chat->sending());
        QVERIFY(done.isEmpty());
    }

    void aPlanningTaskLeavesThePhotosOut()
    {
        const auto chat = chatOf(sessionOf(plannerPhone, {u"planner"_s}), true);
        QTRY_VERIFY(!chat->loading());
        QVERIFY(chat->planning());
        chat->addPhoto(photoFile(u"plan.jpg"_s));
        // In planning mode the pending photo is neither uploaded nor attached, yet the pending
        // list is emptied after the post. With no text, the body falls back to the task label.
        QVERIFY(posted(*chat, QString()));
        QCOMPARE(m_backend->thread.size(), 1);
        QCOMPARE(m_backend->thread.first().messageType, u"planning_task"_s);
        QCOMPARE(m_backend->thread.first().body, u"📋 Завдання"_s);
        QVERIFY(m_backend->thread.first().imageUrls.isEmpty());
        QVERIFY(m_backend->uploads.isEmpty());
        QVERIFY(chat->pendingPhotos().isEmpty());
    }

    void aFailedPostKeepsThePhotos()
    {
        m_backend->postsFail = true;
        const auto chat = chatOf(sessionOf(driverPhone, {u"driver"_s}));
        QTRY_VERIFY(!chat->loading());
        const QString photo = photoFile(u"a.jpg"_s);
        chat->addPhoto(photo);
        QSignalSpy notices(chat.get(), &FleetChatController::notice);
        QVERIFY(!posted(*chat, u"x"_s));
        // The photo stays pending, so the driver can send again without picking it anew. The
        // notice below tells a failed send from a refused one, for which posted() also returns
        // false.
        QCOMPARE(chat->pendingPhotos(), QStringList{photo});
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices.first().first().value<FleetChatController::Notice>(),
                 FleetChatController::Notice::sendFailed);
    }

    void theThreadIsReadEveryEightSecondsAndAFailureKeepsIt()
    {
        m_backend->thread = {messageOf(driverPhone, u"driver"_s, u"text"_s, u"one"_s)};
        const auto chat = chatOf(sessionOf(driverPhone, {u"driver"_s}));
        QTRY_COMPARE(chat->messages().size(), 1);
        // Reads are counted from here, so the test does not depend on how many the start took.
        const int reads = m_backend->threadReads;
        m_backend->threadReadFails = true;
        // Moving the virtual clock by one interval must cause exactly one more read, without
        // waiting in real time.
        m_clock->advance(FleetChatController::refreshInterval);
        QTRY_COMPARE(m_backend->threadReads, reads + 1);
        QTRY_VERIFY(chat->readFailed());
        // The failed read sets the flag but leaves the message already shown; the next good read
        // clears the flag.
        QCOMPARE(chat->messages().size(), 1);
        m_backend->threadReadFails = false;
        m_clock->advance(FleetChatController::refreshInterval);
        QTRY_VERIFY(!chat->readFailed());
        QVERIFY(!chat->loading());
    }

    void aBlankLabelGivesTheDefaultTitle()
    {
        ChatConfig config;
        config.threadLabel = u"  "_s;
        useConfig(config);
        const auto chat = chatOf(sessionOf(driverPhone, {u"driver"_s}));
        QTRY_COMPARE(chat->title(), u"💬 Чат Trabbet"_s);
        QCOMPARE(FleetChatBubble::threadName(config, company), u"ACME"_s);
    }

    void photosOpenOnlyFromTheStorageHost_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("opens");
        QTest::newRow("storage, https") << u"https://storage.test/x/a.jpg"_s << true;
        QTest::newRow("host in capitals") << u"https://STORAGE.test/x/a.jpg"_s << true;
        QTest::newRow("a report's PDF") << u"https://storage.test/x/1765_day.pdf"_s << true;
        QTest::newRow("plain http") << u"http://storage.test/x/a.jpg"_s << false;
        QTest::newRow("another host") << u"https://evil.test/a.jpg"_s << false;
        // The host must match as a whole: this one merely begins with the storage's name.
        QTest::newRow("a host ending like it") << u"https://storage.test.evil.test/a"_s << false;
        QTest::newRow("another port") << u"https://storage.test:8443/a.jpg"_s << false;
        // Everything before the @ is a user name, so the host of this address is evil.test.
        QTest::newRow("a user before the host") << u"https://storage.test@evil.test/a"_s << false;
        QTest::newRow("a file") << u"file:///etc/passwd"_s << false;
        QTest::newRow("a program link") << u"javascript:alert(1)"_s << false;
    }
    void photosOpenOnlyFromTheStorageHost()
    {
        QFETCH(QString, address);
        QFETCH(bool, opens);
        // The storage knows it by its address as a URL writes it (the host in lower case).
        m_backend->storedFiles.insert(QUrl(address).toString(), "stored");
        const auto chat = chatOf(sessionOf(driverPhone, {u"driver"_s}));
        // Each address has a stored file behind it, so a false here comes from the address and not
        // from a missing file. The answer is immediate, while the launch follows later.
        QCOMPARE(chat->openFile(QUrl(address)), opens);
        if (opens)
            QTRY_COMPARE(m_links->opened.size(), 1);
        else
            QCOMPARE(m_links->opened.size(), 0);
    }

    // A file of a message (a photo, a report's PDF or CSV) is read from the storage as the
    // signed-in user, kept in the folder under its own name and handed to the desktop; a file
    // that cannot be read, or that the desktop does not open, is said so.
    void aFileOfAMessageOpensOnTheDesktop_data()
    {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("viewerOpens");
        QTest::newRow("opened") << true << true;
        QTest::newRow("not readable") << false << true;
        QTest::newRow("no viewer") << true << false;
    }
    void aFileOfAMessageOpensOnTheDesktop()
    {
        QFETCH(bool, stored);
        QFETCH(bool, viewerOpens);
        const QString report = photoFile(u"daily_acme.pdf"_s);
        const QString address
            = *QCoro::waitFor(m_backend->uploadReportPhoto(company, driverPhone, report));
        // Cleared after the upload, so the address still has the right form and only the content
        // is gone.
        if (!stored)
            m_backend->storedFiles.clear();
        if (!viewerOpens)
            m_links->unavailableSchemes = {u"file"_s};
        const auto chat = chatOf(sessionOf(plannerPhone, {u"planner"_s}));
        QSignalSpy told(chat.get(), &FleetChatController::notice);
        QSignalSpy notOpened(chat.get(), &FleetChatController::fileNotOpened);
        QVERIFY(!FleetChatController::isPicture(address));

        const QString kept = m_files.filePath(u"opened/daily_acme.pdf"_s);
        // An earlier row may have left its copy in the shared folder, which would spoil the check
        // that an unreadable file leaves nothing behind.
        QFile::remove(kept);
        // True even for the unreadable file: the result only says that the address was accepted,
        // and a failed read is told later by a notice.
        QVERIFY(chat->openFile(QUrl(address)));
        if (!stored) {
            QTRY_COMPARE(told.size(), 1);
            QCOMPARE(told.first().first().value<FleetChatController::Notice>(),
                     FleetChatController::Notice::fileNotLoaded);
            QVERIFY(!QFile::exists(kept));
            return;
        }
        QTRY_COMPARE(m_links->opened, QList{QUrl::fromLocalFile(kept)});
        QFile file(kept);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("jpeg"));
        // The launcher records the attempt even when it cannot open the file. That case is told by
        // fileNotOpened, with no notice beside it.
        QCOMPARE(notOpened.size(), viewerOpens ? 0 : 1);
        QCOMPARE(told.size(), 0);
    }

    void aBubbleShowsItsKind_data()
    {
        QTest::addColumn<ChatMessage>("message");
        QTest::addColumn<FleetChatBubble::Kind>("kind");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("sign");
        using Kind = FleetChatBubble::Kind;
        // 06:05 UTC is 08:05 in Kyiv in January.
        QTest::newRow("own text") << messageOf(driverPhone, u"driver"_s, u"text"_s, u"hi"_s)
                                  << Kind::own << u"Olga · 08:05"_s << true << QString();
        QTest::newRow("others' text") << messageOf(u"1"_s, u"driver"_s, u"text"_s, u"hi"_s)
                                      << Kind::other << u"Olga · 08:05"_s << false << QString();
        QTest::newRow("planner's task")
            << messageOf(u"1"_s, u"planner"_s, u"planning_task"_s, u"go"_s) << Kind::planningTask
            << u"📋 Завдання · 08:05"_s << false << u"Р"_s;
        // The type is plain text, so it is the sender's role that makes this a system bubble.
        QTest::newRow("system by role")
            << messageOf(u"1"_s, u"system"_s, u"text"_s, u"x"_s) << Kind::system
            << u"ℹ️ · 08:05"_s << false << QString();
        QTest::newRow("photo") << messageOf(u"1"_s, u"driver"_s, u"photo"_s, u"📷 Фото"_s)
                               << Kind::photo << u"📷 Фото · 08:05"_s << false << QString();
        // The driver sent this himself, so it counts as own, but the message type still decides
        // the kind.
        QTest::newRow("auto report")
            << messageOf(driverPhone, u"driver"_s, u"auto_report"_s, QString()) << Kind::autoReport
            << u"📤 Авто-звіт · 08:05"_s << true << QString();
    }
    void aBubbleShowsItsKind()
    {
        QFETCH(ChatMessage, message);
        QFETCH(FleetChatBubble::Kind, kind);
        QFETCH(QString, header);
        QFETCH(bool, own);
        QFETCH(QString, sign);
        const FleetChatBubble bubble = FleetChatBubble::of(message, driverPhone, {}, company);
        QCOMPARE(bubble.kind, kind);
        QCOMPARE(bubble.header, header);
        QCOMPARE(bubble.own, own);
        QCOMPARE(bubble.officeSign, sign);
    }

    void aPhotoPlaceholderShowsNoText()
    {
        const ChatMessage photo = messageOf(u"1"_s, u"driver"_s, u"photo"_s, u"📷 Фото"_s);
        // A body equal to the default label is no caption, so the bubble has no text; any real
        // caption, such as "seal", is shown.
        QCOMPARE(FleetChatBubble::of(photo, driverPhone, {}, company).body, std::nullopt);
        ChatMessage captioned = photo;
        captioned.body = u"seal"_s;
        QCOMPARE(FleetChatBubble::of(captioned, driverPhone, {}, company).body, u"seal"_s);
    }
};

// No GUI is needed, but the core application this macro creates is: the waits above run on its
// event loop.
QTEST_GUILESS_MAIN(TestFleetChatController)
#include "tst_fleet_chat_controller.moc"
