/*
 * Pushes alias names out and pulls them back through LocationAliasCloudSync, checking both the
 * HTTP traffic and what stays on the device. Before each test init() builds a new scripted server,
 * a clock set to a fixed instant, an app root that talks to that server, and a sync on top of the
 * root. The HTTP tests script a reply first, then start a push or pull, then read the recorded
 * requests, the registry and the log lines. Two tests go round HTTP with small in-memory senders,
 * one to see the time limits and one to hold a push halfway.
 */
#include "core/place_services/location_alias_cloud_sync.h"
#include "core/places/location_alias_merge_question.h"
#include "core/places/location_alias_registry.h"
#include "log_capture.h"
#include "scripted_http_server.h"
#include "services/backend/data_sender.h"
#include "services/queued/queued_data_sender.h"
#include "services/rest/supabase_endpoint.h"
#include "test_root.h"
#include "virtual_clock.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

using OptionalQuestion = std::optional<LocationAliasMergeQuestion>;

namespace {

// A backend that stores each alias row only after a delay on the test's clock.
class SlowAliasBackend final : public NeutralDataSender
{
public:
    static constexpr std::chrono::milliseconds delay{100};

    explicit SlowAliasBackend(Clock &clock)
        : m_clock(clock)
    {
    }

    // Filled when a push starts, before the wait, so its size counts pushes begun and not pushes
    // finished.
    QList<LocationAlias> pushed;

    // The alias is taken by value, so the coroutine keeps its own copy while it is suspended. The
    // time limit is ignored: the answer comes after the delay, whatever the caller allows.
    QCoro::Task<LocationAliasPush> pushLocationAlias(LocationAlias alias,
                                                     std::chrono::milliseconds) override
    {
        pushed.append(alias);
        auto waiting = m_clock.sleep(delay);
        co_await waiting;
        co_return LocationAliasPush{.status = 201};
    }

private:
    // Held by reference, so the clock has to outlive the backend and a push still sleeping on it.
    Clock &m_clock;
};

} // namespace

namespace {

// Time limits far below the REST client's own, so that a log line tells whose limit ended a
// request.
constexpr LocationAliasSyncLimits shortLimits{.push = 1000ms, .pull = 1500ms};

// Answers every push and pull at once, and keeps the time limits it was asked with.
class LimitRecordingBackend final : public NeutralDataSender
{
public:
    // Adds one entry per name pushed, so a test can count the pushes as well as read their limits.
    QCoro::Task<LocationAliasPush> pushLocationAlias(LocationAlias,
                                                     std::chrono::milliseconds timeLimit) override
    {
        pushLimits.append(timeLimit);
        co_return LocationAliasPush{.status = 201};
    }
    QCoro::Task<ReadResult<QList<LocationAlias>>>
    fetchLocationAliases(std::chrono::milliseconds timeLimit) override
    {
        pullLimits.append(timeLimit);
        // An empty list is a successful read without rows, so the pull has nothing to put into the
        // registry.
        co_return QList<LocationAlias>();
    }

    QList<std::chrono::milliseconds> pushLimits;
    QList<std::chrono::milliseconds> pullLimits;
};

} // namespace

// Sharing alias names between devices through the backend's alias table, at the HTTP boundary:
// what a push sends and with whose credentials, what a pull reads into the registry, and what
// each failure leaves in the log.
class TestLocationAliasSync : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> m_server;
    // Shared with the root, while the test keeps its own handle to move time or to lend the clock
    // to another sync.
    std::shared_ptr<VirtualClock> m_clock;
    std::unique_ptr<AppRoot> m_root;
    std::unique_ptr<LocationAliasCloudSync> m_sync;

    // Looked up in the root on each call, so the reference is good only between init() and
    // cleanup().
    [[nodiscard]] LocationAliasRegistry &registry() const { return m_root->locationAliases(); }
    // A body that is not a JSON object gives an empty object, since Qt returns a null document on
    // a parse error; the comparison then fails with the values shown.
    [[nodiscard]] static QJsonObject bodyOf(const RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }
    // Reads the stored text and not the registry, so comparing it before and after a pull also
    // notices a change that samePlace() would not show. Nothing stored reads as an empty string.
    [[nodiscard]] QString storedGroups() const
    {
        return m_root->preferences()
            .string(LocationAliasRegistry::groupsKey.toString())
            .value_or(QString());
    }
    // Spins the event loop until the pull has ended, so registry and log can be checked on the
    // next line.
    void pull() const { QCoro::waitFor(m_sync->pullIntoRegistry()); }

private Q_SLOTS:
    void init()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        // A fixed UTC instant makes updated_at predictable to the millisecond: the 250 must come
        // back as 09:30:15.250Z, which a time cut to whole seconds would not match.
        m_clock = std::make_shared<VirtualClock>(
            QDateTime(QDate(2026, 3, 2), QTime(9, 30, 15, 250), Qt::UTC));
        // The key given here is what the apikey header must carry. No session token is set, so a
        // test about the signed-in user adds its own.
        m_root
            = TestRoot{.backend = m_server->baseUrl(), .anonKey = u"anon-key"_s, .clock = m_clock}
                  .build();
        m_sync = std::make_unique<LocationAliasCloudSync>(m_root->dataSender(), registry(),
                                                          m_root->clock(), shortLimits);
    }
    void cleanup()
    {
        // The sync was built on the root's sender, registry and clock, so it has to go before the
        // root does.
        m_sync.reset();
        m_root.reset();
    }

    // The blanks around the name and the place id are part of the input: the row must hold both
    // trimmed, and the alias id is built from the trimmed values too.
    void pushSendsTheAliasRowWithTheSignedInUsersToken()
    {
        m_server->setDefaultReply(ScriptedReply::json(201, ""));
        m_root->endpoint().setSessionToken(u"user-token"_s);
        QCoro::waitFor(m_sync->pushAlias(u" RWG Terminal "_s, u"brenmoor"_s, u" rwg-terminal "_s,
                                         u"31612345678"_s, u"user"_s));
        QCOMPARE(m_server->requests().size(), 1);
        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path(), u"/rest/v1/location_aliases"_s);
        QCOMPARE(request.header("apikey"), QByteArray("anon-key"));
        QCOMPARE(request.header("authorization"), QByteArray("Bearer user-token"));
        QCOMPARE(request.header("content-type"), QByteArray("application/json"));
        // With merge-duplicates PostgREST turns an insert that hits an existing row into an
        // update, so a name pushed twice is no conflict. With return=minimal the row is not sent
        // back, and an empty 201 body is a full answer.
        QCOMPARE(request.header("prefer"),
                 QByteArray("resolution=merge-duplicates,return=minimal"));
        QCOMPARE(bodyOf(request),
                 QJsonObject({{u"alias_id"_s, u"rwg-terminal_rwg_terminal"_s},
                              {u"location_id"_s, u"rwg-terminal"_s},
                              {u"alias_name"_s, u"RWG Terminal"_s},
                              {u"source"_s, u"user"_s},
                              {u"created_by_phone"_s, u"31612345678"_s},
                              {u"company_id"_s, u"brenmoor"_s},
                              {u"updated_at"_s, u"2026-03-02T09:30:15.250Z"_s}}));
    }

    // An alias id is the place id, an underscore and the lower-cased name, where each run of other
    // characters becomes one underscore. In "Delta -- Noord!" the blanks and dashes between the
    // words collapse into one mark and the final sign leaves another: delta_noord_. A change to
    // this rule would give known names a different id from the one already sent.
    void aliasIdsKeepLettersAndDigitsOfBothScripts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("aliasId");
        QTest::newRow("latin") << u"RWG Terminal"_s << u"ect_rwg_terminal"_s;
        QTest::newRow("runs of signs") << u"Delta -- Noord!"_s << u"ect_delta_noord_"_s;
        QTest::newRow("cyrillic") << u"Термінал №1"_s << u"ect_термінал_1"_s;
        // A sign at the start is replaced, not dropped, so its underscore follows the separator:
        // ect, then _, then _2_gate.
        QTest::newRow("leading sign") << u"#2 Gate"_s << u"ect__2_gate"_s;
    }
    void aliasIdsKeepLettersAndDigitsOfBothScripts()
    {
        QFETCH(QString, name);
        QFETCH(QString, aliasId);
        QCOMPARE((LocationAlias{.locationId = u"ect"_s, .aliasName = name}.aliasId()), aliasId);
    }

    // Blank counts as missing. Each row leaves one value blank and the other usable, so either
    // check is proved on its own.
    void pushWithoutPlaceOrNameSendsNothing_data()
    {
        QTest::addColumn<QString>("locationId");
        QTest::addColumn<QString>("name");
        QTest::newRow("no location") << u"  "_s << u"RWG"_s;
        QTest::newRow("no name") << u"rwg"_s << u" "_s;
    }
    void pushWithoutPlaceOrNameSendsNothing()
    {
        QFETCH(QString, locationId);
        QFETCH(QString, name);
        QCoro::waitFor(m_sync->pushAlias(name, {}, locationId, {}, u"merge"_s));
        // The push has already run to its end, so an empty list means that no request was made,
        // not that one is still on its way.
        QVERIFY(m_server->requests().isEmpty());
    }

    void failedPushIsLoggedAndLost_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("line");
        QTest::newRow("refused") << ScriptedReply::json(409, "{\"message\":\"conflict\"}")
                                 << u"[F69] push HTTP 409: {\"message\":\"conflict\"}"_s;
        ScriptedReply silent;
        silent.hang = true;
        QTest::newRow("no answer")
            << silent << u"[F69] push skipped: no answer within the time limit of 1000 ms"_s;
    }
    void failedPushIsLoggedAndLost()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, line);
        m_server->enqueue(reply);
        const LogCapture log;
        QCoro::waitFor(m_sync->pushAlias(u"RWG"_s, {}, u"rwg"_s, {}, u"merge"_s));
        QCOMPARE(log.linesStartingWith(u"[F69]"_s), QStringList{line});
        // An empty queue shows that the failed push was not kept for a later retry.
        QCOMPARE(m_root->dataSender().queue().count(), 0);
    }

    // Three of the six entries are usable. The bare string, the row without a name and the row
    // without a place are passed over without spoiling the rest. The usable rows make two groups,
    // rwg-terminal with two names and euromax with one, and two is the number logged.
    void pullReadsEveryPlacesNamesMostPopularFirst()
    {
        m_server->enqueue(
            ScriptedReply::json(200, R"([{"location_id":"rwg-terminal","alias_name":"RWG"},
                     {"location_id":" euromax ","alias_name":"Maasvlakte 2"},
                     "not a row",
                     {"location_id":"rwg-terminal","alias_name":" Rotterdam World Gateway "},
                     {"location_id":"rwg-terminal"},
                     {"alias_name":"Orphan"}])"));
        const LogCapture log;
        pull();
        const RecordedRequest &request = m_server->requests().first();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path(), u"/rest/v1/location_aliases"_s);
        QCOMPARE(request.query().toString(QUrl::FullyDecoded),
                 u"select=location_id,alias_name&order=popularity.desc"_s);
        QVERIFY(registry().samePlace(u"Rotterdam World Gateway", u"rwg"));
        QVERIFY(registry().samePlace(u"Maasvlakte 2", u"Euromax"));
        QVERIFY(!registry().samePlace(u"Orphan", u"rwg"));
        QCOMPARE(log.linesStartingWith(u"[F69]"_s),
                 QStringList{u"[F69] pulled 2 location alias groups"_s});
        // The place id leads, the pulled names follow in the order of their rows with blanks
        // trimmed, and the id without its dash closes the list as one more spelling.
        QCOMPARE(registry().aliasesFor(u"rwg-terminal"),
                 (QStringList{u"rwg-terminal"_s, u"RWG"_s, u"Rotterdam World Gateway"_s,
                              u"rwgterminal"_s}));
    }

    // An empty list of lines asks for silence: a well-formed answer without usable rows is no
    // failure and logs nothing, not even a count of zero groups.
    void pullWithNothingUsableChangesNothing_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty list") << ScriptedReply::json(200, "[]") << QStringList();
        QTest::newRow("rows without a place")
            << ScriptedReply::json(200, R"([{"alias_name":"RWG"},{"location_id":""}])")
            << QStringList();
        QTest::newRow("not a list") << ScriptedReply::json(200, R"({"rwg":"RWG"})")
                                    << QStringList{u"[F69] pull skipped: not a list of rows"_s};
        QTest::newRow("refused") << ScriptedReply::json(401, R"({"message":"JWT expired"})")
                                 << QStringList{u"[F69] pull HTTP 401"_s};
        ScriptedReply silent;
        silent.hang = true;
        QTest::newRow("no answer")
            << silent
            << QStringList{u"[F69] pull skipped: no answer within the time limit of 1500 ms"_s};
    }
    void pullWithNothingUsableChangesNothing()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QStringList, lines);
        // A group is stored first so that there is something to lose; with an empty registry, a
        // pull that wiped it would go unnoticed.
        registry().mergeAsSame({u"Euromax"_s, u"EMX"_s}, u"Euromax"_s);
        const QString before = storedGroups();
        m_server->enqueue(reply);
        const LogCapture log;
        pull();
        QCOMPARE(storedGroups(), before);
        QVERIFY(registry().samePlace(u"EMX", u"Euromax"));
        const QStringList logged = log.linesStartingWith(u"[F69]"_s);
        // The sizes must match before the loop indexes the logged lines, and QCOMPARE leaves the
        // test when they differ. Only the start of each line is compared, so the text after it is
        // free to vary.
        QCOMPARE(logged.size(), lines.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(logged[i].startsWith(lines[i]), qPrintable(logged[i]));
    }

    void pushAndPullWaitAsLongAsTheirOwnLimits()
    {
        LimitRecordingBackend backend;
        // Built without limits to get the defaults, 15 s for a push and 20 s for a pull. Two names
        // ask for the push limit twice: it holds for each name, not for the group as a whole.
        LocationAliasCloudSync sync(backend, registry(), m_root->clock());
        QCoro::waitFor(
            sync.pushGroup(u"rwg"_s, {u"RWG"_s, u"Rotterdam World Gateway"_s}, u"user"_s));
        QCoro::waitFor(sync.pullIntoRegistry());
        QCOMPARE(backend.pushLimits, QList<std::chrono::milliseconds>({15s, 15s}));
        QCOMPARE(backend.pullLimits, QList<std::chrono::milliseconds>{20s});
    }

    // Names are compared trimmed and without regard to case. For " RWG " the proposal " rwg" is
    // the same name and the blank one is no name, so RWG Terminal is chosen; Euromax differs as
    // well but comes later.
    void mergeQuestionIsAboutTheFirstOtherName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("proposals");
        QTest::addColumn<OptionalQuestion>("question");
        QTest::newRow("first other")
            << u" RWG "_s << QStringList{u" rwg"_s, u"  "_s, u" RWG Terminal "_s, u"Euromax"_s}
            << OptionalQuestion(LocationAliasMergeQuestion{u"RWG"_s, u"RWG Terminal"_s});
        QTest::newRow("only the name itself")
            << u"RWG"_s << QStringList{u"rwg "_s, u" RWG"_s} << OptionalQuestion();
        QTest::newRow("nothing proposed") << u"RWG"_s << QStringList() << OptionalQuestion();
    }
    void mergeQuestionIsAboutTheFirstOtherName()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, proposals);
        QFETCH(OptionalQuestion, question);
        QCOMPARE(LocationAliasMergeQuestion::about(name, proposals), question);
    }

    // The local merge is done when mergeAsOnePlace() returns, while the pushes go on in the
    // background, so the registry is checked before the wait for two requests. The first name
    // gives the group its place id: Delta Noord becomes delta-noord, and the second name is sent
    // under it.
    void oneplaceAnswerMergesHereAndPushesTheGroup()
    {
        m_server->setDefaultReply(ScriptedReply::json(201, ""));
        m_sync->mergeAsOnePlace({u"Delta Noord"_s, u"ECT Delta"_s});
        QVERIFY(registry().samePlace(u"delta noord", u"ECT Delta"));
        QVERIFY(m_server->waitForRequests(2));
        QCOMPARE(bodyOf(m_server->requests()[0]).value(u"alias_name"_s), u"Delta Noord"_s);
        const QJsonObject second = bodyOf(m_server->requests()[1]);
        QCOMPARE(second.value(u"alias_id"_s), u"delta-noord_ect_delta"_s);
        QCOMPARE(second.value(u"location_id"_s), u"delta-noord"_s);
        QCOMPARE(second.value(u"source"_s), u"merge"_s);
        // A merge knows no company or phone; the row then carries empty strings, neither null nor
        // left out.
        QCOMPARE(second.value(u"company_id"_s), u""_s);
        QCOMPARE(second.value(u"created_by_phone"_s), u""_s);
    }

    // The sync goes while the first name of a group is on its way: the second is never sent.
    void backgroundPushStopsWithTheSync()
    {
        SlowAliasBackend backend(*m_clock);
        auto sync = std::make_unique<LocationAliasCloudSync>(backend, registry(), *m_clock);
        sync->mergeAsOnePlace({u"Delta Noord"_s, u"ECT Delta"_s});
        // The first push has run up to its sleep inside the call above, so it is counted before
        // the clock moves at all.
        QCOMPARE(backend.pushed.size(), 1);
        sync.reset();
        // If the group went on, its second push would start after 100 ms; moving the clock by 400
        // ms gives it ample time to show up.
        m_clock->advance(SlowAliasBackend::delay * 4);
        QCOMPARE(backend.pushed.size(), 1);
    }
};

// A QCoreApplication without a GUI is enough for the event loop that the server and the waits
// need.
QTEST_GUILESS_MAIN(TestLocationAliasSync)
#include "tst_location_alias_sync.moc"
