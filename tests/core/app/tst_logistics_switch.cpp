/*
 * Runs DriverLogisticsSwitch against a sender that keeps its rows in memory, and compares what was
 * pushed with the rows expected. A test names companies in a token, puts it in an endpoint, and
 * LogisticsCompanies works out from that endpoint which companies may be written to. The
 * recorder's rows are filled before a call; pushed and queries are looked at after it. The tests
 * share one virtual clock, so the time stamped on a row can be compared exactly. The token's
 * claims and the companies offered are tested first, then the moves, then the end of a shift.
 */
#include "claims_token.h"
#include "core/auth/auth_session.h"
#include "core/auth/session_claims.h"
#include "core/company/driver_logistics_switch.h"
#include "core/company/logistics_companies.h"
#include "services/backend/data_sender.h"
#include "services/rest/supabase_endpoint.h"
#include "virtual_clock.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Records the live statuses pushed, in order, and answers reads with the rows it is given.
class LiveStatusRecorder final : public NeutralDataSender
{
public:
    // Given as the answer to a read whatever the query asks. Nothing is filtered here, so picking
    // the right row is left entirely to the switch.
    QList<LiveDriverStatus> rows;
    QList<LiveDriverStatus> pushed;
    QList<LiveStatusQuery> queries;

    // Reports each push as stored, so the switch meets no failed write in these tests.
    QCoro::Task<WriteResult> pushLiveStatus(LiveDriverStatus status) override
    {
        pushed.append(status);
        co_return WriteResult{.stored = true, .status = 201};
    }
    QCoro::Task<ReadResult<QList<LiveDriverStatus>>>
    fetchLiveStatuses(LiveStatusQuery query) override
    {
        queries.append(query);
        co_return rows;
    }
};

// Sets only the company, the id and the state. The other fields keep their defaults, so a row made
// here carries no name, rig or place.
LiveDriverStatus statusOf(const QString &driverId, const QString &companyId, TripState state)
{
    LiveDriverStatus status;
    status.driverId = driverId;
    status.companyId = companyId;
    status.tripState = state;
    return status;
}

// The driver 31 6 12 at work in acme with his rig at a terminal.
LiveDriverStatus workingDriver(TripState state)
{
    LiveDriverStatus status = statusOf(u"31612"_s, u"acme"_s, state);
    // Differs from the name Ivan that a move passes in, so a row still saying Old Name would show
    // that the given name was not taken over.
    status.driverName = u"Old Name"_s;
    status.rig.truck.plate = u"AB-12-CD"_s;
    status.rig.truck.internal = u"T7"_s;
    status.rig.chassis.plate = u"OX-99"_s;
    status.rig.chassis.internal = u"C3"_s;
    status.rig.container.number = u"MSCU1234565"_s;
    status.rig.seal.number = u"S-1"_s;
    // Differs from shiftStart, the action expected when there is no row to copy, so a carried
    // action can be told from a fresh one.
    status.lastAction = TripAction::gateIn;
    status.locationLabel = u"Delta Terminal"_s;
    status.coordinates = u"51.9, 4.1"_s;
    status.addressGps = u"Europaweg 1"_s;
    return status;
}

using Pushed = QList<std::tuple<QString, QString, TripState, TripAction, QString>>;

// Reduces the rows to the fields compared as one list, which checks their order and number too.
// Rig, place and time are left out and need checks of their own.
Pushed summaryOf(const QList<LiveDriverStatus> &statuses)
{
    Pushed rows;
    for (const LiveDriverStatus &status : statuses)
        rows.append({status.companyId, status.driverId, status.tripState, status.lastAction,
                     status.driverName});
    return rows;
}

} // namespace

// Which company a driver works for, as the live-status rows tell the office: moving him and
// marking him unavailable, only in companies the signed-in user acts for.
class TestLogisticsSwitch : public QObject
{
    Q_OBJECT

    VirtualClock m_clock;

    // The sender and the endpoint are taken by reference in a coroutine, so both must live until
    // it has finished. The callers wait for it within the same statement, which keeps their locals
    // alive long enough.
    QCoro::Task<bool> move(LiveStatusRecorder &sender, const SupabaseEndpoint &endpoint,
                           DriverLogisticsSwitch::Move move)
    {
        // The switch is a local of this coroutine and so outlasts the awaited move.
        DriverLogisticsSwitch logistics(sender, m_clock, LogisticsCompanies(endpoint));
        const bool moved = co_await logistics.switchLogistics(std::move(move));
        co_return moved;
    }

    [[nodiscard]] static SupabaseEndpoint endpointActingFor(const QStringList &companies)
    {
        SupabaseEndpoint endpoint(u"http://127.0.0.1:9"_s, u"anon"_s);
        // The companies a user acts for are read from the session token, so a test grants or
        // withholds a company by this list alone.
        endpoint.setSessionToken(tokenFor(companies));
        return endpoint;
    }

private Q_SLOTS:
    void claimsOfAToken_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("company");
        QTest::addColumn<bool>("actsFor");
        const QString acmeAndBeta = tokenFor({u"acme"_s, u"beta"_s});
        // The company asked about is compared without its outer blanks and in lower case: " Beta "
        // meets beta.
        QTest::newRow("named") << acmeAndBeta << u" Beta "_s << true;
        QTest::newRow("not named") << acmeAndBeta << u"gamma"_s << false;
        QTest::newRow("empty company") << acmeAndBeta << QString() << false;
        // A platform token acts for gamma although its list holds only acme.
        QTest::newRow("platform") << tokenFor({u"acme"_s}, true) << u"gamma"_s << true;
        // A text that is not built like a token gives claims that act for no company, rather than
        // an error.
        QTest::newRow("the anonymous key") << u"anon-key"_s << u"acme"_s << false;
        QTest::newRow("a payload that is no JSON")
            << u"eyJhbGciOiJIUzI1NiJ9.bm90IGpzb24.c2ln"_s << u"acme"_s << false;
        // The claim is the plain text acme, equal to the company asked about. It still grants
        // nothing, because only a list counts.
        QTest::newRow("companies that are no list")
            << tokenNaming({{u"companies"_s, u"acme"_s}}) << u"acme"_s << false;
    }
    void claimsOfAToken()
    {
        QFETCH(QString, token);
        QFETCH(QString, company);
        QFETCH(bool, actsFor);
        QCOMPARE(SessionClaims::fromToken(token).actsFor(company), actsFor);
    }

    // A linked group the account names but the backend has not linked is not offered.
    void switchableCompaniesAreTheVerifiedOnes()
    {
        const AuthSession owner(u"31612"_s, u"Acme"_s, u"Ann"_s, {u"group_admin"_s},
                                {.linkedGroups = {u"gamma"_s, u" Beta "_s, u"zeta"_s}});
        SupabaseEndpoint endpoint = endpointActingFor({u"acme"_s, u"beta"_s, u"gamma"_s});
        const LogisticsCompanies companies(endpoint);
        // The home company is offered along with the linked ones, in normalised spelling. The
        // order is not that of linkedGroups, where gamma stands before Beta; zeta drops out
        // because the token does not name it.
        QCOMPARE(companies.switchableFor(owner), (QStringList{u"acme"_s, u"beta"_s, u"gamma"_s}));
        QVERIFY(companies.canSwitch(owner));

        // The same LogisticsCompanies must follow the new token, so it has to look at the endpoint
        // on each call and not keep what it found when built. With only acme left the list is not
        // empty, but there is nowhere to switch to.
        endpoint.setSessionToken(tokenFor({u"acme"_s}));
        QCOMPARE(companies.switchableFor(owner), QStringList{u"acme"_s});
        QVERIFY(!companies.canSwitch(owner));

        const AuthSession planner(u"31613"_s, u"acme"_s, u"Bo"_s, {u"planner"_s},
                                  {.linkedGroups = {u"beta"_s}});
        // The planner's linked company is in the token, so it is the role that keeps canSwitch
        // false here.
        endpoint.setSessionToken(tokenFor({u"acme"_s, u"beta"_s}));
        QVERIFY(!companies.canSwitch(planner));
    }

    // The last column is the state in which the driver arrives in the new company. Mid-shift,
    // withContainer is kept, while idle, tripFinished and a missing row become shiftActive.
    // Outside a shift even withContainer arrives as unavailable.
    void moveWritesTheRowsInOrder_data()
    {
        QTest::addColumn<std::optional<TripState>>("current");
        QTest::addColumn<bool>("midShift");
        QTest::addColumn<TripState>("newState");
        QTest::newRow("mid-shift with a container")
            << std::optional<TripState>(TripState::withContainer) << true
            << TripState::withContainer;
        QTest::newRow("mid-shift, idle")
            << std::optional<TripState>(TripState::idle) << true << TripState::shiftActive;
        QTest::newRow("mid-shift, trip finished")
            << std::optional<TripState>(TripState::tripFinished) << true << TripState::shiftActive;
        QTest::newRow("outside a shift") << std::optional<TripState>(TripState::withContainer)
                                         << false << TripState::unavailable;
        QTest::newRow("mid-shift without any row")
            << std::optional<TripState>() << true << TripState::shiftActive;
    }
    void moveWritesTheRowsInOrder()
    {
        QFETCH(std::optional<TripState>, current);
        QFETCH(bool, midShift);
        QFETCH(TripState, newState);
        LiveStatusRecorder sender;
        if (current)
            sender.rows = {workingDriver(*current)};
        const SupabaseEndpoint endpoint = endpointActingFor({u"acme"_s, u"beta"_s});

        // The odd spellings are part of the test: " ACME" must be written as acme, "+31 6 12" as
        // the id 31612, and "  Ivan " without its blanks.
        QVERIFY(QCoro::waitFor(move(sender, endpoint,
                                    {.driverName = u"  Ivan "_s,
                                     .phone = u"+31 6 12"_s,
                                     .fromCompany = u" ACME"_s,
                                     .toCompany = u"Beta "_s,
                                     .midShift = midShift})));

        const TripAction lastAction = current ? TripAction::gateIn : TripAction::shiftStart;
        // The stub off:acme:31612 goes first, then the driver's row in beta, then beta's own stub
        // as tripFinished with no name. The old acme row is rewritten last, and only when there
        // was one, so a driver without a row gets three pushes and not four.
        Pushed expected{
            {u"acme"_s, u"off:acme:31612"_s, TripState::unavailable, lastAction, u"Ivan"_s},
            {u"beta"_s, u"31612"_s, newState, lastAction, u"Ivan"_s},
            {u"beta"_s, u"off:beta:31612"_s, TripState::tripFinished, TripAction::shiftStart,
             QString()}};
        // The row he had in the company he leaves stays there, no longer showing him at work.
        if (current)
            expected.append({u"acme"_s, u"31612"_s, TripState::unavailable, lastAction, u"Ivan"_s});
        QCOMPARE(summaryOf(sender.pushed), expected);
        // The rig moves along with the driver; the stubs carry none of it.
        const LiveDriverStatus &driver = sender.pushed[1];
        // Without a current row the comparison is with a default status, so the pushed rig and
        // place must be empty as well.
        const LiveDriverStatus expectedRig = current ? workingDriver(*current) : LiveDriverStatus{};
        QCOMPARE(driver.rig, expectedRig.rig);
        QCOMPARE(driver.locationLabel, expectedRig.locationLabel);
        QCOMPARE(driver.coordinates, expectedRig.coordinates);
        QCOMPARE(driver.addressGps, expectedRig.addressGps);
        // The stub of the company he leaves does keep the place label, though it has no rig.
        QCOMPARE(sender.pushed[0].locationLabel, expectedRig.locationLabel);
        QVERIFY(sender.pushed[0].rig.truck.plate.isEmpty()
                && sender.pushed[2].rig.container.number.isEmpty());
        // Nothing advances the clock during the move, so the rows must all carry the same time.
        for (const LiveDriverStatus &row : std::as_const(sender.pushed))
            QCOMPARE(row.updatedAt, m_clock.now());
        // The driver is looked up everywhere, his old and new company named.
        QCOMPARE(sender.queries.size(), 1);
        QCOMPARE(sender.queries[0].companyId, u"acme"_s);
        QCOMPARE(sender.queries[0].additionalCompanyIds, QStringList{u"beta"_s});
        QVERIFY(sender.queries[0].includeAllCompanies);
    }

    // The newest of the driver's own rows counts: not a parked chassis, not a stub, not one
    // marked unavailable, not another driver's.
    void theDriversOwnRowIsFound()
    {
        LiveStatusRecorder sender;
        LiveDriverStatus own = workingDriver(TripState::coupled);
        own.driverName = u"Found Name"_s;
        // Each of the first four rows is nearly right: a chassis id, a stub with its prefix in
        // capitals, the right id but unavailable, and 316120, which merely begins with 31612. The
        // right row stands last, so taking the first one would fail.
        sender.rows = {statusOf(u"pc:OX-99"_s, u"acme"_s, TripState::coupled),
                       statusOf(u"OFF:acme:31612"_s, u"acme"_s, TripState::withContainer),
                       statusOf(u"31612"_s, u"gamma"_s, TripState::unavailable),
                       statusOf(u"316120"_s, u"acme"_s, TripState::inQueue), own};
        const SupabaseEndpoint endpoint = endpointActingFor({u"acme"_s, u"beta"_s});

        QVERIFY(QCoro::waitFor(move(sender, endpoint,
                                    {.phone = u"31612"_s,
                                     .fromCompany = u"acme"_s,
                                     .toCompany = u"beta"_s,
                                     .midShift = true})));

        // Unlike idle, coupled is a state that survives a move mid-shift.
        QCOMPARE(sender.pushed[1].tripState, TripState::coupled);
        // The move gave no name, so the one on the row found is used, for the driver's new row and
        // the old company's stub alike.
        QCOMPARE(sender.pushed[1].driverName, u"Found Name"_s);
        QCOMPARE(sender.pushed[0].driverName, u"Found Name"_s);
    }

    // Each row breaks one condition and leaves the others met. The companies are compared after
    // normalising, so " ACME " is the acme he is already in, and both the old and the new company
    // must be named by the token.
    void moveRefusedWritesNothing_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("the company he is in") << u"31612"_s << u"acme"_s << u" ACME "_s;
        QTest::newRow("no phone digits") << u"+-"_s << u"acme"_s << u"beta"_s;
        QTest::newRow("no old company") << u"31612"_s << u" "_s << u"beta"_s;
        QTest::newRow("no new company") << u"31612"_s << u"acme"_s << QString();
        // The account may name gamma; the backend has not linked it.
        QTest::newRow("to a company not verified") << u"31612"_s << u"acme"_s << u"gamma"_s;
        QTest::newRow("from a company not verified") << u"31612"_s << u"gamma"_s << u"acme"_s;
    }
    void moveRefusedWritesNothing()
    {
        QFETCH(QString, phone);
        QFETCH(QString, from);
        QFETCH(QString, to);
        LiveStatusRecorder sender;
        // A usable row is on hand, so an empty query list shows that the refusal comes before the
        // read and not from finding no driver.
        sender.rows = {workingDriver(TripState::shiftActive)};
        const SupabaseEndpoint endpoint = endpointActingFor({u"acme"_s, u"beta"_s});
        bool ranBefore = false;
        // The move is marked mid-shift, so this step would run if the move were accepted.
        const auto before = [&ranBefore]() -> QCoro::Task<> {
            ranBefore = true;
            co_return;
        };

        QVERIFY(!QCoro::waitFor(move(sender, endpoint,
                                     {.phone = phone,
                                      .fromCompany = from,
                                      .toCompany = to,
                                      .midShift = true,
                                      .beforeSwitch = before})));

        QVERIFY(sender.pushed.isEmpty());
        QVERIFY(sender.queries.isEmpty());
        QVERIFY(!ranBefore);
    }

    void theStepBeforeRunsOnlyMidShift()
    {
        const SupabaseEndpoint endpoint = endpointActingFor({u"acme"_s, u"beta"_s});
        for (const bool midShift : {true, false}) {
            LiveStatusRecorder sender;
            // Stands for a step that did not run; 0 cannot, as it is the count expected when the
            // step runs before the first push.
            int pushedBefore = -1;
            const auto before = [&pushedBefore, &sender]() -> QCoro::Task<> {
                pushedBefore = int(sender.pushed.size());
                co_return;
            };
            QVERIFY(QCoro::waitFor(move(sender, endpoint,
                                        {.phone = u"31612"_s,
                                         .fromCompany = u"acme"_s,
                                         .toCompany = u"beta"_s,
                                         .midShift = midShift,
                                         .beforeSwitch = before})));
            QCOMPARE(pushedBefore, midShift ? 0 : -1);
        }
    }

    void shiftEndMarksTheDriverUnavailableEverywhere()
    {
        LiveStatusRecorder sender;
        const SupabaseEndpoint endpoint = endpointActingFor({u"h"_s, u"a"_s, u"b"_s});
        DriverLogisticsSwitch logistics(sender, m_clock, LogisticsCompanies(endpoint));

        // The home company becomes h. Of the list, " h" drops out as the home company and the
        // empty text as no company, and "A" and "a" count once, which leaves a and b.
        QCoro::waitFor(logistics.markUnavailableEverywhere(
            u" H "_s, u"Ivan"_s, u"+31 6 12"_s, {u"A"_s, u" h"_s, QString(), u"b"_s, u"a"_s}));

        const auto unavailable = [](const QString &company, const QString &id) {
            return std::tuple{company, id, TripState::unavailable, TripAction::shiftEnd, u"Ivan"_s};
        };
        // The home company gets two rows, the driver's own and a stub; the other companies get a
        // stub only.
        QCOMPARE(
            summaryOf(sender.pushed),
            (Pushed{unavailable(u"h"_s, u"31612"_s), unavailable(u"h"_s, u"off:h:31612"_s),
                    unavailable(u"a"_s, u"off:a:31612"_s), unavailable(u"b"_s, u"off:b:31612"_s)}));
    }

    void shiftEndSkipsWhatTheUserDoesNotActFor()
    {
        const SupabaseEndpoint endpoint = endpointActingFor({u"h"_s, u"a"_s});
        // Only h is both named and in the token. For x and for the empty company nothing at all is
        // written, not even the stub for a, which the token does name.
        for (const QString &company : {u"h"_s, u"x"_s, QString()}) {
            LiveStatusRecorder sender;
            DriverLogisticsSwitch logistics(sender, m_clock, LogisticsCompanies(endpoint));
            QCoro::waitFor(logistics.markUnavailableEverywhere(company, u"Ivan"_s, u"31612"_s,
                                                               {u"a"_s, u"unlinked"_s}));
            QStringList ids;
            for (const LiveDriverStatus &row : std::as_const(sender.pushed))
                ids << row.companyId + u'/' + row.driverId;
            // With h as home company, an unlinked company in the list is passed over without
            // stopping the stub for a.
            QCOMPARE(ids,
                     company == u"h"_s
                         ? (QStringList{u"h/31612"_s, u"h/off:h:31612"_s, u"a/off:a:31612"_s})
                         : QStringList());
        }
    }
};

QTEST_GUILESS_MAIN(TestLogisticsSwitch)
#include "tst_logistics_switch.moc"
