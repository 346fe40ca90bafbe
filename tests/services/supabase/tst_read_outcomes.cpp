/*
 * Runs the data sender's read calls through a table-driven check of how they report failure. The
 * slots ending in _data list reads as functions, addRead() stores them as rows, and
 * checkEveryAnswer() fetches the current row and runs it against each kind of answer. outcomeOf()
 * first reduces the typed result to an Outcome, so reads with different value types can share one
 * comparison. The server and both roots are built once in initTestCase() and serve all rows, so a
 * check sets the server's default reply before it reads.
 */
#include "scripted_http_server.h"
#include "services/queued/queued_data_sender.h"
#include "test_root.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString company = u"brenmoor"_s;
const QString phone = u"31611111111"_s;

// What a test keeps of the outcome of a read: the failure (none when it gave a value), the
// status, and whether the value holds nothing.
struct Outcome
{
    // The defaults let an expected outcome name only its leading fields: {ReadFailure::refused,
    // 500} means a refusal with status 500 and holdsNothing false.
    ReadFailure failure = ReadFailure::none;
    int status = 0;
    bool holdsNothing = false;

    // Compares all three fields, so the right kind of failure with the wrong status still fails a
    // test.
    friend bool operator==(const Outcome &, const Outcome &) = default;
};

QString textOf(const Outcome &outcome)
{
    QString what;
    switch (outcome.failure) {
    case ReadFailure::none:
        what = outcome.holdsNothing ? u"an empty value"_s : u"a value"_s;
        break;
    case ReadFailure::noAnswer:
        what = u"no answer"_s;
        break;
    case ReadFailure::refused:
        what = u"refused"_s;
        break;
    case ReadFailure::unreadable:
        what = u"unreadable"_s;
        break;
    case ReadFailure::noBackend:
        what = u"no backend"_s;
        break;
    }
    return u"%1 (HTTP %2)"_s.arg(what).arg(outcome.status);
}

// Decides emptiness at compile time by what the type offers: an optional is empty without a value,
// a list or string when isEmpty() says so. An optional that holds an empty list therefore counts
// as something.
template<typename T> bool holdsNothing(const T &value)
{
    if constexpr (requires { value.has_value(); })
        return !value.has_value();
    else
        return value.isEmpty();
}

// Awaits one read and reduces it to an Outcome. Both parameters are taken by value, so they live
// in the coroutine frame while it is suspended. T is deduced from both arguments, so a caller with
// its own emptiness test has to pass a ready std::function; a bare lambda would not compile.
template<typename T>
QCoro::Task<Outcome> outcomeOf(QCoro::Task<ReadResult<T>> reading,
                               std::function<bool(const T &)> nothing = holdsNothing<T>)
{
    const ReadResult<T> result = co_await reading;
    if (!result.ok())
        co_return Outcome{result.failure(), result.status(), false};
    // A value carries no HTTP status here: status 0 is what checkEveryAnswer() expects of a
    // successful read.
    co_return Outcome{ReadFailure::none, 0, nothing(*result)};
}

// One read of a sender, with arguments that get past its own checks.
using Read = std::function<QCoro::Task<Outcome>(DataSender &)>;

// A sender without a backend: every read answers at once that there is none.
class NoBackend final : public NeutralDataSender
{
};

} // namespace

// Every backend read, area by area, tells a failure from an empty answer: the hosted
// database's sender and the queued sender over it against a server that answers 500, a body
// that is not JSON, an empty list, or not at all; and a sender without a backend.
class TestReadOutcomes : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScriptedHttpServer> m_server;
    std::unique_ptr<AppRoot> m_root;
    // Over an address where nothing listens: every request finds no one to answer.
    std::unique_ptr<AppRoot> m_unreachable;

    static void addColumns()
    {
        QTest::addColumn<Read>("read");
        // What an empty list as the answer gives: an empty value, unless the read needs more.
        QTest::addColumn<ReadFailure>("emptyAnswer");
    }
    static void addRead(const char *name, Read read, ReadFailure emptyAnswer = ReadFailure::none)
    {
        QTest::newRow(name) << read << emptyAnswer;
    }

    // Checks the read against every answer, through both senders of each root.
    void checkEveryAnswer()
    {
        // QFETCH reads the row being run, so it works in a helper as long as the slot that calls
        // it has a _data partner with these columns.
        QFETCH(Read, read);
        QFETCH(ReadFailure, emptyAnswer);
        struct Answer
        {
            QString name;
            ScriptedReply reply;
            Outcome expected;
        };
        // The first two answers must fail alike for each read; only the empty list depends on the
        // row. With emptyAnswer set to unreadable, for example, the expected outcome is
        // {unreadable, 200} in place of {none, 0, true}.
        const QList<Answer> answers{
            {u"500"_s, ScriptedReply::serverError(), {ReadFailure::refused, 500}},
            {u"not JSON"_s, ScriptedReply::json(200, "<html>"), {ReadFailure::unreadable, 200}},
            {u"empty list"_s, ScriptedReply::json(200, "[]"),
             emptyAnswer == ReadFailure::none ? Outcome{ReadFailure::none, 0, true}
                                              : Outcome{emptyAnswer, 200}}};
        for (const Answer &answer : answers) {
            // A default reply, not a queued one: it answers both senders in turn, however many
            // requests a read makes.
            m_server->setDefaultReply(answer.reply);
            checkBothSenders(read, *m_root, answer.expected, answer.name);
            // A failed QVERIFY2 returns only from checkBothSenders(), so the failure has to be
            // picked up here to stop the row.
            if (QTest::currentTestFailed())
                return;
        }
        // No HTTP answer arrives at all, hence status 0.
        checkBothSenders(read, *m_unreachable, {ReadFailure::noAnswer, 0}, u"no answer"_s);
        if (QTest::currentTestFailed())
            return;

        NoBackend none;
        const Outcome neutral = QCoro::waitFor(read(none));
        QVERIFY2(neutral == Outcome{ReadFailure::noBackend},
                 qPrintable(u"without a backend: "_s + textOf(neutral)));
    }

    static void checkBothSenders(const Read &read, AppRoot &root, const Outcome &expected,
                                 const QString &answer)
    {
        QueuedDataSender &queued = root.dataSender();
        // The hosted sender is the very one the queue wraps, so a mismatch for the queued one
        // alone points at the queue's forwarding.
        const QList<std::pair<QString, DataSender *>> senders{{u"hosted"_s, &queued.delegate()},
                                                              {u"queued"_s, &queued}};
        for (const auto &[name, sender] : senders) {
            const Outcome outcome = QCoro::waitFor(read(*sender));
            QVERIFY2(outcome == expected,
                     qPrintable(u"%1 sender, %2: %3 where %4 was expected"_s.arg(
                         name, answer, textOf(outcome), textOf(expected))));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<ScriptedHttpServer>();
        m_root = TestRoot{.backend = m_server->baseUrl(), .anonKey = u"anon-key"_s}.build();
        m_unreachable
            = TestRoot{.backend = QUrl(u"http://127.0.0.1:1"_s), .anonKey = u"anon-key"_s}.build();
    }

    void eventLogReads_data()
    {
        addColumns();
        addRead("fetchTerminalEvents",
                [](DataSender &s) { return outcomeOf(s.fetchTerminalEvents(company)); });
        addRead("fetchDriverVisitedTerminalNames", [](DataSender &s) {
            return outcomeOf(s.fetchDriverVisitedTerminalNames(company, phone, 10));
        });
        addRead("fetchSavedTerminalNames",
                [](DataSender &s) { return outcomeOf(s.fetchSavedTerminalNames()); });
        addRead("fetchLiveStatuses", [](DataSender &s) {
            LiveStatusQuery query;
            query.companyId = company;
            return outcomeOf(s.fetchLiveStatuses(query));
        });
    }
    // Qt Test calls eventLogReads_data() first, then this slot once for each row it added. The
    // slots for the other areas work the same way.
    void eventLogReads() { checkEveryAnswer(); }

    void placesReads_data()
    {
        addColumns();
        addRead("fetchGates", [](DataSender &s) { return outcomeOf(s.fetchGates()); });
        addRead("fetchLocationBoundaries",
                [](DataSender &s) { return outcomeOf(s.fetchLocationBoundaries()); });
        addRead("fetchLocationFirms",
                [](DataSender &s) { return outcomeOf(s.fetchLocationFirms(u"ect"_s)); });
        // For the empty list this read gives the text terminal, which the default emptiness test
        // would report as a value; the test passed here takes that fallback as holding nothing.
        addRead("fetchLocationTypeCode", [](DataSender &s) {
            // A place nothing is known of is a terminal.
            const std::function<bool(const QString &)> unknown
                = [](const QString &type) { return type == u"terminal"_s; };
            return outcomeOf(s.fetchLocationTypeCode(u"ect"_s), unknown);
        });
        addRead("fetchLocationAliases",
                [](DataSender &s) { return outcomeOf(s.fetchLocationAliases(20s)); });
    }
    void placesReads() { checkEveryAnswer(); }

    void routesReads_data()
    {
        addColumns();
        addRead("fetchPlannedStops",
                [](DataSender &s) { return outcomeOf(s.fetchPlannedStops(company, phone)); });
        addRead("fetchCompanyPlannedStops", [](DataSender &s) {
            return outcomeOf(s.fetchCompanyPlannedStops(company, QString()));
        });
        addRead("fetchTrafficJams",
                [](DataSender &s) { return outcomeOf(s.fetchTrafficJams(company)); });
    }
    void routesReads() { checkEveryAnswer(); }

    void accountsReads_data()
    {
        addColumns();
        // An empty list is an answer, not a failure: credentials that match nobody must give an
        // empty value with no error.
        addRead("verifyLogin", [](DataSender &s) {
            return outcomeOf(s.verifyLogin(company, u"secret"_s, phone));
        });
        addRead("findUser", [](DataSender &s) { return outcomeOf(s.findUser(company, phone)); });
        // Only a known reason explains a failed sign-in.
        addRead(
            "explainSignInFailure",
            [](DataSender &s) {
                // On the empty list this read has to fail as unreadable, so none of the server's
                // answers should give a value. Were one to come, this predicate would make it
                // {none, 0, false}, which matches no expected outcome.
                const std::function<bool(const DataSender::SignInFailure &)> never
                    = [](const DataSender::SignInFailure &) { return false; };
                return outcomeOf(s.explainSignInFailure(company, u"secret"_s, phone), never);
            },
            ReadFailure::unreadable);
        addRead("fetchPasswordResetRequests",
                [](DataSender &s) { return outcomeOf(s.fetchPasswordResetRequests()); });
        addRead("fetchCompanyUsers",
                [](DataSender &s) { return outcomeOf(s.fetchCompanyUsers(company)); });
        addRead("fetchAllOrganizations",
                [](DataSender &s) { return outcomeOf(s.fetchAllOrganizations()); });
        // The optional is filled even when no row exists, so emptiness is judged by comparison
        // with a default profile that has only its companyId set. That id has to be the requested
        // one, or the comparison fails.
        addRead("fetchCompanyProfile", [](DataSender &s) {
            // A company without a row has the default profile.
            const std::function<bool(const std::optional<CompanyProfile> &)> isDefault
                = [](const std::optional<CompanyProfile> &profile) {
                      CompanyProfile defaults;
                      defaults.companyId = company;
                      return profile == defaults;
                  };
            return outcomeOf(s.fetchCompanyProfile(company), isDefault);
        });
    }
    void accountsReads() { checkEveryAnswer(); }

    void messagingReads_data()
    {
        addColumns();
        addRead("fetchChatMessages",
                [](DataSender &s) { return outcomeOf(s.fetchChatMessages(u"thread-1"_s, 20)); });
        addRead("fetchChatMessageTranslation", [](DataSender &s) {
            return outcomeOf(s.fetchChatMessageTranslation(u"m-1"_s, u"en"_s));
        });
        addRead("fetchTerminalInstructions",
                [](DataSender &s) { return outcomeOf(s.fetchTerminalInstructions(u"ect"_s)); });
    }
    void messagingReads() { checkEveryAnswer(); }

    void fleetReads_data()
    {
        addColumns();
        addRead("fetchCmrCloudDocuments",
                [](DataSender &s) { return outcomeOf(s.fetchCmrCloudDocuments(company, 20)); });
        addRead("fetchCmrCloudByContainer", [](DataSender &s) {
            return outcomeOf(s.fetchCmrCloudByContainer(company, u"MSCU1234565"_s, QString()));
        });
        // A vehicle nobody has is an empty value, here and for lookupVehicleUnit below, so it can
        // be told from a lookup that failed.
        addRead("lookupVehicle", [](DataSender &s) {
            return outcomeOf(s.lookupVehicle(company, u"AB12CD"_s, VehicleType::truck));
        });
        addRead("lookupVehicleUnit", [](DataSender &s) {
            return outcomeOf(s.lookupVehicleUnit(u"AB12CD"_s, VehicleType::truck));
        });
        // The second query field is left empty; the phone alone is enough for the read to reach
        // the backend.
        addRead("fetchCargoCard", [](DataSender &s) {
            const FleetBackend::CargoCardQuery query{phone, {}};
            return outcomeOf(s.fetchCargoCard(query));
        });
        addRead("fetchCargoCardByNumber",
                [](DataSender &s) { return outcomeOf(s.fetchCargoCardByNumber(u"CC316"_s)); });
    }
    void fleetReads() { checkEveryAnswer(); }

    void maintenanceReads_data()
    {
        addColumns();
        addRead("fetchMaintenanceReports",
                [](DataSender &s) { return outcomeOf(s.fetchMaintenanceReports(company, 20)); });
        addRead("fetchBoardJournal", [](DataSender &s) {
            return outcomeOf(s.fetchBoardJournal(company, u"AB 12"_s, u"truck"_s, 20));
        });
        addRead("fetchCompanyBoardJournal",
                [](DataSender &s) { return outcomeOf(s.fetchCompanyBoardJournal(company, 20)); });
        addRead("fetchCompanyFleetUnits",
                [](DataSender &s) { return outcomeOf(s.fetchCompanyFleetUnits(company)); });
    }
    void maintenanceReads() { checkEveryAnswer(); }
};

QTEST_GUILESS_MAIN(TestReadOutcomes)
#include "tst_read_outcomes.moc"
